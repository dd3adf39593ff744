/*
 * Stops the program on misuse of a collection, and defines the run-time class data of the concrete
 * arrays, lists and maps. The IMPLEMENT_SERIAL classes can be created by name from an archive; the
 * IMPLEMENT_DYNAMIC ones, CUIntArray and those holding raw pointers, support type checks only.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/collections/arrays.h"
#include "platform/collections/lists.h"
#include "platform/collections/maps.h"

namespace platform {
void CollectionMisuse(const char* what) {
  std::fprintf(stderr, "collection misuse: %s\n", what);
  std::abort();
}
}  // namespace platform

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
