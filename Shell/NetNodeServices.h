// What the running network node asks of the game: the local nation, the battle's speed and
// panels. Installed once by the common start-up.
#pragma once

void InstallNetNodeServices();
