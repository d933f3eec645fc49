#include "graph/MatrixBlock.h"

namespace graph {

void MultiplyMatrices(const float* a, const float* b, float* out)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + column];
            out[row * 4 + column] = sum;
        }
    }
}

void StoreTransposed(const float* matrix, float* block)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            block[column * 4 + row] = matrix[row * 4 + column];
    }
}

}  // namespace graph
