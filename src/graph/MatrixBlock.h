// Matrix helpers for filling shader constant blocks. Matrices are 16 floats, row-major, for row
// vectors (p · M); a block holds them transposed, so each group of four floats is one column.
#pragma once

namespace graph {

// out = a × b, as geometry::Multiply forms it; out may be a or b.
void MultiplyMatrices(const float* a, const float* b, float* out);
// Column c of the row-major matrix becomes row c of the block.
void StoreTransposed(const float* matrix, float* block);

}  // namespace graph
