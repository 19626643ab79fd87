#pragma once

// Checks that every object in a document fits the type its member or array declares: a String member holds a
// string, a class member a class record (or an array when the class name is an array type), an array member an
// array of the declared element type. References are checked the same as inline records, so a reference cannot
// smuggle an object of another kind into a member. Throws NrbfByteReader::Failure (inside the reader only).

#include "runtime/nrbf/NrbfDocument.h"

namespace runtime::nrbf {

void CheckDeclaredTypes(const NrbfDocument& document);

}  // namespace runtime::nrbf
