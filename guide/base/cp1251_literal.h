// The guide's Russian texts: "Ровенгал"_cp1251 is the constant code page 1251
// text of a UTF-8 literal, made at compile time from the one code page table
// that the layer and the tools use too.
#pragma once

#include "cp1251/cp1251_literal.h"
