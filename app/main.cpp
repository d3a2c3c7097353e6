#include "Mesaform.h"
#include <cstdio>
int main() { std::printf("Veltrix %s\n", mesaform_version()); return 0; }
