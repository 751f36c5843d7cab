// Test mode's A key: the constant tables read again while the game runs, so that a tuning change
// is seen without a restart.
#pragma once

// The multiplayer constants and then the battle constants, each into a loader of its own that
// goes right after.
void ReloadConstantTables();
// Binds ReloadConstantTables to the test-mode character A.
void InstallConstantsReloadKey();
