#pragma once

#include <string>

// A journal's start time ("2027-01-04T20:14:14Z", UTC) as the user's clock showed it, "2027-01-04 21:14:14",
// the clock the report's lines are stamped with; a text that is no such time is given back as it is.
[[nodiscard]] std::string runStartText(const std::string& utc);
