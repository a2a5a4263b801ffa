#include "app/Cli.h"

#include <CLI/CLI.hpp>

namespace wob {

int RunCli(int argc, char** argv) {
  CLI::App app{"Wobbalon"};
  app.require_subcommand(1);
  CLI11_PARSE(app, argc, argv);
  return 0;
}

}  // namespace wob
