// Installs the application's answers to the instrument bar (at start).
#pragma once

void InstallAppT2BarServices();
