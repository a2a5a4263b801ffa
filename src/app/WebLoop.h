#pragma once

#include "app/Play.h"

namespace wob {

// The browser's form of `play` (web build only): the page's animation frames drive the
// session, and the store is copied into the browser's database after each committed write
// (and, by the page, when it is hidden). Returns at once; the session lives on with the page.
int RunWebPlay(PlayOptions options);

}  // namespace wob
