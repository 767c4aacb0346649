// The game's application delegate: the one object through which the
// program hands control to the game. The start-up handler copies the
// database out of the assets on the first start, preloads the sounds, fills
// the game record from the database, sets up the view and the frame rate,
// hands the host app's call-backs their handlers and runs the home screen;
// the background handler saves the level state; the foreground handler
// restarts drawing.
#pragma once

#include "platform/Application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Runs the start-up in its fixed order; always true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and saves the best score, the saved-board flag,
    // the boss health, the turns left and the 56 board cells.
    void applicationDidEnterBackground() override;
    // Starts the frame loop again; nothing else.
    void applicationWillEnterForeground() override;
    // Asks for 8-bit red, green, blue and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;

    // Whether the writable directory holds a file `name` that may be the
    // database: a regular file that is not empty, looked at with stat and
    // never opened (opening a FIFO blocks). False for a null name. An empty
    // file counts as missing; anything but a regular file (a FIFO, a device,
    // a directory) is logged and is not a database file.
    bool isFileExist(const char* name);
    // Looks at the writable directory's `name` with SQLite (open and
    // "pragma quick_check"). A file it cannot read as a database is moved
    // aside, never deleted, to NAME.unreadable-YYYYMMDD-HHMMSS in the same
    // directory (its journal files, if any, likewise), logged in one line
    // naming both files, and true is returned: a fresh copy is to be made.
    // A sound file, or one another program keeps locked, is left as it is.
    bool setAsideIfUnreadable(const char* name);
    // Copies the asset `name` into the writable directory. The data is
    // written to a temporary file there and moved into place, never over an
    // existing file other than an empty one; journal files left beside a
    // missing or empty database are moved aside first (SQLite would roll
    // them into the copy). Any failure is logged and leaves no file behind,
    // so the next start tries again. True when the copy is in place.
    bool copyData(const char* name);
};
