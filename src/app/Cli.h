#pragma once

namespace wob {

// The `wobbalon` command: play, sim, store, validate.
int RunCli(int argc, char** argv);

}  // namespace wob
