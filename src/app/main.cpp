/*
 * Passes the arguments to RunCli and exits with its result.
 */
#include "app/Cli.h"

int main(int argc, char** argv) {
  return wob::RunCli(argc, argv);
}
