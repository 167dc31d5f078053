#pragma once

#include "matching/NumberFormat.h"

// The separators of the default locale, as the window shows numbers.
[[nodiscard]] NumberFormat localeNumberFormat();
