#pragma once
// Note IDs: positive, and unique within a document's tree.
#include <cstdint>

class TTreeNodes;

// The ID for a new note of nodes' tree, raising lastNodeID. Past the largest value the smallest
// positive ID that no note holds is taken (a stored ID of 2147483647 must not wrap around).
// 0 when every positive ID is taken.
std::int32_t NewNoteID(std::int32_t& lastNodeID, const TTreeNodes& nodes);
