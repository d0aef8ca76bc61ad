// The "result" element of a position document: series as nested "node"
// elements addressed by backslash title paths, with their data as
// little-endian 32-bit floats. These helpers write and read that shape; the
// result writer and the load transfer build on them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/zevud/zevud.h"

namespace tovik::results {

// A series value counts as present above this magnitude.
inline constexpr float kSeriesThreshold = 0.0001f;

// Values per point of a series "type": 2 for type 0, else 3.
inline int32_t ValuesPerPoint(int32_t type) { return type != 0 ? 3 : 2; }

// The load case component "LK %3d": right-aligned in three characters,
// widened for a fourth digit.
std::string CaseComponent(int32_t caseNumber);

// Child of parent whose string "title" equals title, or 0.
ZVELEM FindTitledChild(ZVELEM parent, const std::string& title);

// The titled children of the nodes one writer fills, looked up by title. A
// writer adds hundreds of series below the same few nodes; walking all
// siblings for each made writing a run's results quadratic in its series.
// The index learns a node's children on its first visit and the children it
// adds itself, so it serves as long as no one else adds titled children to
// or removes children from the nodes it has seen.
class TitleIndex {
public:
    // Child of parent titled title (the first, as FindTitledChild), or 0;
    // with create a missing one is added as "node".
    ZVELEM Child(ZVELEM parent, const std::string& title, bool create);

private:
    std::unordered_map<ZVELEM, std::unordered_map<std::string, ZVELEM>> children_;
};

// Descends from parent along the backslash path; creates missing "node"
// elements (with their "title") when create is set, else answers 0 when a
// component is missing. With an index the children are looked up in it.
ZVELEM WalkTitlePath(ZVELEM parent, const std::string& path, bool create, TitleIndex* index = nullptr);

// Writes one series below parent. data holds (x, value[, value]) per point,
// as many values per point as the type asks. Nothing is written (and 0 is
// answered) when no value other than x exceeds kSeriesThreshold in
// magnitude. lkNr and resType are left out when -1. Answers the leaf.
ZVELEM WriteResultSeries(ZVELEM parent, const std::string& titlePath, const std::vector<float>& data,
                         int32_t type, int32_t lkNr, int32_t resType, const std::string& unit,
                         TitleIndex* index = nullptr);

// Little-endian encoding of float and int32 arrays for byte blocks.
std::vector<unsigned char> EncodeFloats(const std::vector<float>& values);
std::vector<unsigned char> EncodeInts(const std::vector<int32_t>& values);
std::vector<float> DecodeFloats(const std::vector<unsigned char>& bytes);
std::vector<int32_t> DecodeInts(const std::vector<unsigned char>& bytes);

// Reads the "data" byte block of a series leaf as floats.
std::vector<float> ReadSeriesData(ZVELEM leaf);

}  // namespace tovik::results
