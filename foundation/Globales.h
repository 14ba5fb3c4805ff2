#pragma once
// Program-wide values of the start-up module that lower pieces read before the
// module itself is in place. Each holds its empty default until start-up sets it.

namespace KXStuffContable {

// Ordinary users read the secured views even for statements on the journal table.
inline bool gConfidencialidad = false;

}  // namespace KXStuffContable
