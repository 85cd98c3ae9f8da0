#pragma once

#include <sys/types.h>

// Copies the first `size` bytes of `from` to `to` at their current offsets,
// through the kernel's copy where the file system has one, through read and
// write where not. 0, or the errno of the step that failed; ESTALE when
// `from` ends early (it changed meanwhile).
int copyFileContents(int from, int to, off_t size);
