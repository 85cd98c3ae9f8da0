# Sourced by the check scripts: finds an LLVM tool of the major version the
# tree is checked with.
#   check_tool NAME MAJOR
# prints the command (NAME-MAJOR, or NAME when that is the version) and
# succeeds, or prints why there is none and fails.
check_tool() {
  local name=$1 major=$2 found version
  for found in "$name-$major" "$name"; do
    command -v "$found" >/dev/null || continue
    version=$("$found" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p' | head -n 1)
    if [ "$version" = "$major" ]; then
      echo "$found"
      return 0
    fi
  done
  if command -v "$name" >/dev/null; then
    echo "$name is version ${version:-unknown}, the tree is checked with $major"
  else
    echo "no $name on PATH"
  fi
  return 1
}
