#pragma once

#include "files/Failure.h"
#include "files/FileDescriptor.h"

// The proof that rewriting a file's tags left its audio alone: the copy
// decodes to exactly the signal its original does, sample for sample and to
// the same end, with the same stated length. Byte ranges alone miss a
// container whose rewritten sample tables, sizes or offsets make the decoder
// read different bytes (or none) from the very same audio bytes.
//
// Both files are read through descriptors already open (as /proc/self/fd
// entries, which no one else can point elsewhere). The signal is the
// analysis signal (mono at 22,050 Hz, the first ten minutes); the audio's
// bytes are compared as a whole besides.
namespace SameAudio {

// Done when both decode alike; otherwise says what differs.
Result<void, Failure> check(const FileDescriptor& original, const FileDescriptor& copy);

} // namespace SameAudio
