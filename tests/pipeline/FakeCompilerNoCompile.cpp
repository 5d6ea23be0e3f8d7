// A compiler library that offers ISDllGetVersion but no compile entry point.
// Selecting a backend must not call anything of it: the call aborts the test.
#include "CompilerInterface.h"

#include <cstdlib>

ISC_EXPORT const TCompilerVersionInfo *ISC_CALL ISDllGetVersion()
{
    std::abort();
}
