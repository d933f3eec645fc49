#include "model/PolyMaterial.h"

#include <algorithm>

void CPolyMaterial::Widen(const float (&position)[3])
{
    for (int i = 0; i < 3; ++i) {
        boundsMin[i] = std::min(boundsMin[i], position[i]);
        boundsMax[i] = std::max(boundsMax[i], position[i]);
    }
}
