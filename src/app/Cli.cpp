/*
 * Declares every subcommand and its options, parses the arguments once, and calls the one function
 * that runs the chosen command, whose result becomes the exit status. Each option is bound by
 * reference to a local variable or options struct, so those locals are filled during the parse and
 * read only after it. Value checks attached to the options run inside the parse, before any
 * command starts. The window size and the --autoplay shorthand are the two inputs still converted
 * afterwards.
 */
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/Play.h"
#include "app/PlaytestCommand.h"
#include "app/ReportCommand.h"
#include "app/SimCommand.h"
#include "app/StoreCommand.h"
#include "app/ValidateCommand.h"

namespace wob {

int RunCli(int argc, char** argv) {
  CLI::App app{"Wobbalon: push the limp figure in its bubble into the goal."};
  // Exactly one subcommand is needed: a bare call or an unknown word fails in parse. The dispatch
  // at the end relies on this.
  app.require_subcommand(1);

  PlayOptions play;
  // Kept as text because the option binds to one variable; ParseWindowSize splits it into
  // play.width and play.height after the parse.
  std::string window = "540x960";
  CLI::App* playCmd = app.add_subcommand("play", "Play the game in a window");
  playCmd->add_option("--store", play.store,
                      "Progress store file (default: the user's data folder)");
  // The check runs only on a value that was given; a default in play.data is not looked at here.
  playCmd->add_option("--data", play.data, "Data folder")->check(CLI::ExistingDirectory);
  playCmd->add_option("--window", window, "Window size WxH");

  SimOptions sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run the game headless");
  simCmd->add_option("--store", sim.store, "Progress store file (default: a fresh temporary one)");
  simCmd->add_option("--data", sim.data, "Data folder")->check(CLI::ExistingDirectory);
  simCmd->add_option("--seed", sim.seed, "Random seed");
  // Zero steps are allowed here, while playtest below asks for at least 1.
  simCmd->add_option("--steps", sim.steps, "Physics steps to run")->check(CLI::NonNegativeNumber);
  simCmd->add_option("--input", sim.input, "Input script");
  // A flag can't write the string sim.bot, so it lands in its own bool and is folded into sim.bot
  // after the parse.
  bool autoplay = false;
  CLI::Option* autoplayFlag =
      simCmd->add_flag("--autoplay", autoplay, "Let the expert bot play (--bot expert)");
  // Giving both --bot and --autoplay is a parse error, so the later assignment for autoplay never
  // overrides an explicit choice.
  simCmd->add_option("--bot", sim.bot, "Let a bot play: expert, or person (plays as a player does)")
      ->check(CLI::IsMember({"expert", "person"}))
      ->excludes(autoplayFlag);
  simCmd->add_option("--trace", sim.trace, "Trace file, or - for standard output");
  simCmd->add_option("--ads", sim.ads, "Ad fill of the local test network")
      ->check(CLI::IsMember({"fill", "nofill", "flaky"}));
  simCmd->add_flag("--offline", sim.offline, "No internet reachability");
  simCmd->add_option("--scene", sim.scene, "Scene to start in (default: the play scene)");
  simCmd->add_option("--screenshot", sim.screenshot, "Render one frame into this PNG");
  simCmd->add_option("--at", sim.at, "Step of the screenshot")->check(CLI::NonNegativeNumber);

  std::string storeFile;
  std::vector<std::string> storeArgs;
  CLI::App* storeCmd = app.add_subcommand("store", "Read or write a progress store");
  storeCmd->add_option("file", storeFile, "Store file")->required();
  // Takes all the words after the file: "store p.db set KEY 5" leaves p.db in storeFile and {set,
  // KEY, 5} in storeArgs. It is not required, so RunStoreCommand can receive an empty list.
  storeCmd->add_option("args", storeArgs, "dump | get KEY | set KEY VALUE | set-string KEY VALUE");
  storeCmd->allow_extras(false);

  // Starts as the folder fixed at build time, and --data replaces it.
  std::string validateData = WOB_DATA_DIR;
  CLI::App* validateCmd = app.add_subcommand("validate", "Check every scene and prefab");
  validateCmd->add_option("--data", validateData, "Data folder")->check(CLI::ExistingDirectory);

  PlaytestOptions playtest;
  CLI::App* playtestCmd =
      app.add_subcommand("playtest", "Let the bot play many seeds and report on every stage");
  playtestCmd->add_option("--bot", playtest.bot, "person or expert")
      ->check(CLI::IsMember({"person", "expert"}));
  playtestCmd->add_option("--seeds", playtest.seeds, "Runs, seeded 1 to N")
      ->check(CLI::PositiveNumber);
  playtestCmd->add_option("--steps", playtest.steps, "Physics steps per run")
      ->check(CLI::PositiveNumber);
  playtestCmd->add_option("--store", playtest.store, "Store every run starts from (copied)")
      ->check(CLI::ExistingFile);
  playtestCmd->add_option("--out", playtest.out, "Report folder")->required();
  playtestCmd->add_option("--data", playtest.data, "Data folder")->check(CLI::ExistingDirectory);
  playtestCmd->add_option("--compare", playtest.compare, "Another playtest's folder, side by side")
      ->check(CLI::ExistingDirectory);
  playtestCmd->add_option("--jobs", playtest.jobs, "Runs at once (default: one per core)")
      ->check(CLI::PositiveNumber);

  ReportOptions report;
  CLI::App* reportCmd =
      app.add_subcommand("report", "The funnel, ads and A/B split of analytics files");
  // Takes one or more paths; none at all is a parse error.
  reportCmd->add_option("files", report.files, "Analytics files (FILE.sdk.db), one per install")
      ->required();
  reportCmd->add_flag("--json", report.json, "Print JSON for machines");
  reportCmd->add_option("--html", report.htmlDir, "Write report.html into this folder");
  reportCmd->add_option("--data", report.data, "Data folder (its ad settings name the ad units)")
      ->check(CLI::ExistingDirectory);

  try {
    // Throws on a failed check, a missing required option or an excluded pair, so a refused
    // command line has started no command.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a ParseError too; a usage error is status 2 like every other refused input.
    return app.exit(e) == 0 ? 0 : 2;
  }

  // Only one parsed() can be true, so the order of these tests doesn't matter.
  if (playCmd->parsed()) {
    // Checked here and not in the parse, so the message and status 2 are written by hand.
    if (!ParseWindowSize(window, &play.width, &play.height)) {
      std::cerr << "play: --window wants WxH, e.g. 540x960\n";
      return 2;
    }
    return RunPlay(play);
  }
  if (simCmd->parsed()) {
    if (autoplay) sim.bot = "expert";
    return RunSim(sim);
  }
  if (storeCmd->parsed()) return RunStoreCommand(storeFile, storeArgs, std::cout, std::cerr);
  if (validateCmd->parsed()) return RunValidate(validateData, std::cout, std::cerr);
  if (playtestCmd->parsed()) return RunPlaytest(playtest, std::cout, std::cerr);
  if (reportCmd->parsed()) return RunReport(report, std::cout, std::cerr);
  return 2;
}

}  // namespace wob
