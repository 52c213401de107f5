// Compiled as one layer of the library by the layer tests: the first header lies in the
// layer's reach and must be found; the second lies above or beside it, or inside another
// layer's own sub-folder, and must not be.
#include RV_PROBE_REACHABLE
#include RV_PROBE_UNREACHABLE
