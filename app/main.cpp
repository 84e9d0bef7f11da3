// dialsort: reads AC.DAT from the current directory and writes the table
// sorted by state name to ACDATA.A and by area code to ACDATA.N, each line
// also shown on the screen.

#include "app/DialsortProgram.h"
#include "frame/RunFrame.h"
#include "platform/PosixOs.h"
#include "platform/ProcessSetup.h"

int main() {
  dialsort::platform::PrepareProcess();
  dialsort::platform::PosixOs os;
  return dialsort::StartUp(os.Os(), dialsort::kDialsortProgram);
}
