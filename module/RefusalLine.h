// The one line that names a value the reading refused: "field: 'value' -
// reason", the value as the document holds it (a long one shortened), ''
// for one the document lacks.
#pragma once

#include <string>

std::string RefusalLine(const std::string& field, const std::string& value, const std::string& reason);
