/*
 * Copies both matrices into geometry::SMatrix4 locals, multiplies them and copies the product out;
 * the transpose swaps the row and column indices.
 */
#include "graph/MatrixBlock.h"

#include "foundation/MathTypes.h"

#include <cstring>

namespace graph {

void MultiplyMatrices(const float* a, const float* b, float* out)
{
    geometry::SMatrix4 left;
    geometry::SMatrix4 right;
    std::memcpy(left.m, a, sizeof(left.m));
    std::memcpy(right.m, b, sizeof(right.m));
    const geometry::SMatrix4 product = geometry::Multiply(left, right);
    std::memcpy(out, product.m, sizeof(product.m));
}

void StoreTransposed(const float* matrix, float* block)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            block[column * 4 + row] = matrix[row * 4 + column];
    }
}

}  // namespace graph
