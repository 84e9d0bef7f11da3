#pragma once

namespace dialsort {

// Makes an end for want of memory that even the failure's report cannot be
// made for (the exception that carries it cannot be allocated, and the C++
// runtime ends the process through std::terminate) an end like the others:
// the terminal is put back, one line goes to standard error, "dialsort: no
// memory left (error 7)", and the status is 7. Any other call of
// std::terminate (a fault of the program) still aborts. Called first thing
// by main; allocates nothing, then or at the end.
void EndWithoutMemoryOnTerminate();

}  // namespace dialsort
