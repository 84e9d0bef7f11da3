// The smallest C++ program that uses the runtime as dialsort does (a string,
// an exception thrown and caught) and nothing more: the peak-memory test
// measures dialsort against it. It is linked as dialsort is.
#include <cstdio>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
  const std::string name(argv[0]);
  try {
    if (argc > 0) {
      throw std::runtime_error(name);
    }
  } catch (const std::runtime_error& error) {
    std::fputs(error.what(), stdout);
  }
  return 0;
}
