// The light's camera for the shadow map: a box around everything that casts a shadow, seen
// along the light from half the box's diagonal before its centre with an orthographic
// projection that spans the box.
#pragma once

#include "foundation/MathTypes.h"

class CShadowCamera {
public:
    CShadowCamera() { Reset(); }
    virtual ~CShadowCamera() = default;

    // An empty box.
    void Reset();
    // Widens the box by centre ± halfExtent on every axis.
    void Add(const geometry::SVector3& centre, float halfExtent);
    void AddBox(const geometry::SVector3& minimum, const geometry::SVector3& maximum);
    bool IsEmpty() const { return m_minimum.x > m_maximum.x; }

    // The light view and projection for `lightDirection` (not normalised; used as given when
    // its length is 0), with the up vector taken across the viewer's forward axis. False, with
    // the matrices left as they were, when the box is empty or has no extent: the scale factors
    // would be infinite.
    bool Fit(const geometry::SVector3& lightDirection, const geometry::SVector3& viewerForward);

    const geometry::SMatrix4& GetView() const { return m_view; }
    const geometry::SMatrix4& GetProjection() const { return m_projection; }
    // Light view × light projection.
    const geometry::SMatrix4& GetShadowMatrix() const { return m_shadowMatrix; }
    geometry::SVector3 GetCentre() const { return (m_minimum + m_maximum) * 0.5f; }
    float GetDiagonal() const { return geometry::Distance(m_minimum, m_maximum); }

    // A left-handed view from `eye` looking at `at`.
    static geometry::SMatrix4 LookAt(const geometry::SVector3& eye, const geometry::SVector3& at,
                                     const geometry::SVector3& up);

private:
    geometry::SVector3 m_minimum;
    geometry::SVector3 m_maximum;
    geometry::SMatrix4 m_view;
    geometry::SMatrix4 m_projection;
    geometry::SMatrix4 m_shadowMatrix;
};
