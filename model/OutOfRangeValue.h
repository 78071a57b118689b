// A value the program took in (from the device or a file) that the field
// showing it cannot hold: the field shows the nearest end of its range, the
// model keeps the value until the field is edited, and the shell says so
// once the data are in. Its texts come in both of the program's languages,
// since the language may change before it is said.
#pragma once

#include <string>

struct OutOfRangeValue {
  struct Words {
    std::string en;
    std::string cn;
    bool operator==(const Words&) const = default;
  };

  Words field;    // "CH5 compressor ratio"
  int value = 0;  // what the model holds, as the field counts it (a release in ms)
  Words lowest;   // the ends of the field's range, as the field shows them
  Words highest;
  Words shown;  // what the field shows now

  bool operator==(const OutOfRangeValue&) const = default;
};
