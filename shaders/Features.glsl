// The drawing features of the 3D shader as specialisation constants. Each constant id is the
// feature's bit in the feature key; the shader packer writes every archive entry with the
// values of its key, so the driver folds away what a permutation does not use.
layout(constant_id = 0) const bool kPhysicallyBased = false;
layout(constant_id = 1) const bool kSpecular = false;
layout(constant_id = 2) const bool kLit = false;
layout(constant_id = 3) const bool kMainTexture = false;
layout(constant_id = 4) const bool kRoughnessMap = false;
layout(constant_id = 5) const bool kMetallicMap = false;
layout(constant_id = 6) const int kSphereMode = 0;  // 0 none, 1 multiply, 2 add
layout(constant_id = 8) const bool kToon = false;
layout(constant_id = 9) const bool kObjectVariant = false;
layout(constant_id = 10) const bool kShadowMapPass = false;
layout(constant_id = 11) const bool kSelfShadow = false;
layout(constant_id = 12) const bool kSky = false;
layout(constant_id = 13) const bool kSkinning = false;
layout(constant_id = 16) const bool kDepthProbePass = false;
layout(constant_id = 17) const bool kTranslucent = false;
layout(constant_id = 18) const bool kDisplayScreen = false;
layout(constant_id = 19) const bool kOutlinePass = false;
layout(constant_id = 20) const bool kClipPlane = false;
layout(constant_id = 21) const bool kWater = false;
layout(constant_id = 22) const bool kWaterReflection = false;
layout(constant_id = 23) const bool kMirror = false;
layout(constant_id = 24) const bool kNormalDepthPass = false;

// Vertex constants (binding 0, 512 bytes). Matrices arrive transposed, so in GLSL they are the
// row-vector matrices themselves: p * M.
layout(std140, binding = 0) uniform ViewConstants {
    mat4 world;
    mat4 view;
    mat4 worldView;
    mat4 worldViewProjection;
    mat4 shadowMatrix;
    vec4 eyeFar;              // eye position, far distance
    vec4 scatteringLight;
    vec4 sunColour;
    vec4 scattering0;         // BetaR, BetaM, G, 1 / distance
    vec4 lightDirectionV;     // normalised
    vec4 scattering1;
    vec4 scattering2;
    vec4 materialDiffuse;
    vec4 materialAmbient;
    vec4 viewFlags;           // scattering on, outline width, material flag 0x20, normal rate
    vec4 extraFloats[2];
};

// Pixel constants (binding 2, 256 bytes).
layout(std140, binding = 2) uniform MaterialConstants {
    vec4 lightDirectionIntensity;
    vec4 eyeFarP;
    vec4 surface;             // roughness, metallic, shadow range − scale, 1 / scale
    vec4 toggles;             // scattering, tone mapping, relief mapping
    vec4 lightColour;
    vec4 shadowColourRate;    // 1 − rate × shadow colour, rate
    vec4 specularPower;       // specular colour, power
    vec4 outlineColour;
    vec4 toneA;               // A, B, B·C, D·E
    vec4 toneB;               // D·F, E / F, exposure bias, white point
    vec4 waterPhases;
    vec4 waterColour;
    vec4 clipPointMirrorAlpha;
    vec4 clipNormal;
    vec4 textureTint;
    vec4 sphereTint;
};
