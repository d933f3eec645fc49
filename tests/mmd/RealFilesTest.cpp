// Every PMX, PMD, VMD, VPD and MQO file of the shared test data, read by the program's readers.
// The expected counts come from an independent walk over each file; Gene_light.pmx's counts
// are also those its README gives.
#include "mmd/MQOObject.h"
#include "mmd/PMXData.h"
#include "mmd/VMDData.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Expected outcome for one PMX file. Rows fill the fields by position, in the order listed below,
// so adding or moving a field shifts the meaning of every row in kPMXFiles.
struct SPMXFile {
    const char* path;
    // triangles counts faces, not indices. ikBones and afterPhysicsBones count bones that carry
    // the flag, so they are parts of bones, not separate lists. For example, the constraint_test
    // row reads 48 vertices, 24 triangles, 0 textures, 2 materials, 2 bones, no flagged bones and
    // no morphs, 2 rigid bodies and 1 joint.
    size_t vertices, triangles, textures, materials, bones, ikBones, afterPhysicsBones, morphs,
        rigidBodies, joints;
};

// All of them load; none of their folders forbids use or adult use. The PMX 2.1 sample reads
// with its soft body ignored.
const SPMXFile kPMXFiles[] = {
    {"babylon-mmd/res/model/bone_flag_test.pmx", 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},
    {"babylon-mmd/res/model/bone_hierarchy_test.pmx", 0, 0, 0, 0, 5, 0, 0, 0, 0, 0},
    {"babylon-mmd/res/model/bone_hierarchy_test2.pmx", 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},
    {"babylon-mmd/res/model/constraint_test.pmx", 48, 24, 0, 2, 2, 0, 0, 0, 2, 1},
    {"babylon-mmd/res/model/constraint_test2.pmx", 48, 24, 0, 2, 2, 0, 0, 0, 2, 1},
    {"babylon-mmd/res/model/constraint_test3.pmx", 48, 24, 0, 2, 2, 0, 0, 0, 2, 1},
    {"babylon-mmd/res/model/constraint_test4.pmx", 48, 24, 0, 2, 2, 0, 0, 0, 2, 1},
    {"babylon-mmd/res/model/matcap_sample.pmx", 2452, 4900, 1, 1, 2, 0, 0, 0, 0, 0},
    {"babylon-mmd/res/model/uv_morph_test.pmx", 24, 12, 1, 1, 2, 0, 0, 0, 0, 0},
    {"gene/Gene_light.pmx", 28646, 47106, 10, 13, 224, 6, 38, 184, 87, 92},
    {"mlib_go/test_resources/サンプルモデル_PMX2.1_UTF-8.pmx", 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    {"mlib_go/test_resources/平面.pmx", 4, 2, 0, 1, 2, 0, 0, 0, 0, 0},
    {"mlib_go/test_resources/平面2つ.pmx", 8, 4, 0, 2, 3, 0, 0, 0, 0, 0},
    {"mlib_go/test_resources/平面3つ.pmx", 12, 6, 0, 3, 4, 0, 0, 0, 0, 0},
    {"mlib_go/test_resources/曲げ柱tex.pmx", 170, 216, 1, 1, 2, 0, 0, 1, 0, 0},
    {"mmd_base/tests/resources/ボーンツリーテストモデル.pmx", 0, 0, 0, 0, 221, 32, 5, 0, 0, 0},
    {"mmd_base/tests/resources/平面.pmx", 4, 2, 0, 1, 2, 0, 0, 0, 0, 0},
    {"mmd_base/tests/resources/平面2つ.pmx", 8, 4, 0, 2, 3, 0, 0, 0, 0, 0},
    {"mmd_base/tests/resources/平面3つ.pmx", 12, 6, 0, 3, 4, 0, 0, 0, 0, 0},
    {"mmd_base/tests/resources/平面重ね.pmx", 8, 4, 0, 2, 3, 0, 0, 0, 0, 0},
    {"mmd_base/tests/resources/曲げ柱tex.pmx", 170, 216, 1, 1, 2, 0, 0, 1, 0, 0},
    {"mmd_base/tests/resources/材質3つ.pmx", 114, 182, 0, 3, 4, 0, 0, 0, 0, 0},
    {"mmd_base/tests/resources/柱.pmx", 134, 216, 0, 1, 2, 0, 0, 0, 0, 0},
    {"mmd_base/tests/resources/柱tex.pmx", 168, 216, 1, 1, 2, 0, 0, 0, 0, 0},
    {"mmdagent-ex-example/glasses/glasses.pmx", 2864, 5136, 4, 7, 17, 0, 0, 39, 0, 0},
    {"unity-mmd-loader/Samples~/BasicPlayback/Assets/mmt_test_model.pmx", 1822, 3516, 0, 1, 114, 4,
     0, 0, 19, 0},
    {"unity-mmd-loader/Samples~/HumanoidPlayback/Assets/HumanoidSampleModel.pmx", 1822, 3516, 0, 1,
     114, 4, 0, 0, 19, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/bdef1-single-bone-quad.pmx", 4, 2, 0, 1,
     2, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/bdef2-two-bone-strip.pmx", 40, 64, 0, 1,
     2, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/bdef4-twist-cylinder.pmx", 56, 96, 0, 1,
     4, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mixed-deform-types.pmx", 20, 10, 0, 1, 4,
     0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-alpha-blend-overlap.pmx", 48, 24, 0,
     2, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-diffuse-lit-box.pmx", 24, 12, 0, 1, 1,
     0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/"
     "mmd-material-morph-alpha-opaque-depth.pmx",
     48, 24, 0, 2, 1, 0, 0, 1, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/"
     "mmd-material-order-body-outline-interleave.pmx",
     48, 24, 0, 2, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-outline-normal-silhouette.pmx", 24,
     12, 0, 1, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/"
     "mmd-png-hair-shadow-alpha-morph-blend.pmx",
     48, 24, 1, 2, 1, 0, 0, 1, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-sphere-texture-add.pmx", 24, 12, 1, 1,
     1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-sphere-texture-multiply.pmx", 24, 12,
     1, 1, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/"
     "mmd-texture-alpha-atlas-padding-ignored.pmx",
     24, 12, 1, 1, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-texture-alpha-used-uv-cutout.pmx", 24,
     12, 1, 1, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-texture-uv-orientation-plane.pmx", 4,
     2, 1, 1, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/"
     "mmd-tga-hair-shadow-overlay-alpha-blend.pmx",
     48, 24, 1, 2, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-tga-regular-hair-alpha-opaque.pmx",
     24, 12, 1, 1, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/mmd-toon-ramp-lit-box.pmx", 24, 12, 1, 1,
     1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/qdef-twist-cylinder.pmx", 56, 96, 0, 1, 4,
     0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/sdef-two-bone-elbow.pmx", 40, 64, 0, 1, 2,
     0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_1bone_cube.pmx", 14, 12, 0, 1, 1, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_append_bone.pmx", 0, 0, 0, 0, 9, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_basic_bone.pmx", 0, 0, 0, 0, 79, 4, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_fix_axis.pmx", 0, 0, 0, 0, 5, 0, 0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_given_bone_comprehensive.pmx", 0, 0, 0, 0, 23, 0,
     0, 0, 0, 0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_hair_physics.pmx", 442, 768, 0, 1, 21, 0, 0, 6,
     16, 19},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_semi_basic_bone.pmx", 0, 0, 0, 0, 100, 4, 0, 0, 0,
     0},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_vertex_morph.pmx", 3, 1, 0, 1, 2, 0, 0, 1, 0, 0},
};

// Loads each listed PMX file in turn and compares every section size with its row, plus two checks
// that hold for any loaded model.
TEST(RealFilesTest, PMXFilesLoadWithTheirCounts)
{
    for (const SPMXFile& file : kPMXFiles) {
        // Every failure message below then names the file that produced it.
        SCOPED_TRACE(file.path);
        mmd::CPMXData data;
        // ASSERT ends the whole test at the first file that does not load, so the files after it
        // go unchecked in that run.
        ASSERT_TRUE(data.Load(test::TestDataInternalPath(file.path)));
        EXPECT_EQ(data.GetError(), "");
        // Every listed file is expected with the flag clear; the comment above the table states
        // why that holds for these folders.
        EXPECT_FALSE(data.IsAdultUseForbidden());
        EXPECT_EQ(data.GetVertices().size(), file.vertices);
        // Indices are stored flat, three per triangle, so 24 triangles must give 72 indices.
        EXPECT_EQ(data.GetFaceIndices().size(), file.triangles * 3);
        EXPECT_EQ(data.GetTexturePaths().size(), file.textures);
        EXPECT_EQ(data.GetMaterials().size(), file.materials);
        EXPECT_EQ(data.GetBones().size(), file.bones);
        size_t ikBones = 0;
        size_t afterPhysicsBones = 0;
        for (const mmd::SPMXBone& bone : data.GetBones()) {
            // HasFlag yields a bool that adds 0 or 1, and a bone with both flags counts toward
            // both totals.
            ikBones += bone.HasFlag(mmd::PMX_BONE_IK);
            afterPhysicsBones += bone.HasFlag(mmd::PMX_BONE_AFTER_PHYSICS);
        }
        EXPECT_EQ(ikBones, file.ikBones);
        EXPECT_EQ(afterPhysicsBones, file.afterPhysicsBones);
        EXPECT_EQ(data.GetMorphs().size(), file.morphs);
        EXPECT_EQ(data.GetRigidBodies().size(), file.rigidBodies);
        EXPECT_EQ(data.GetJoints().size(), file.joints);
        // Each material owns a run of indexCount face indices, and the runs together must cover
        // the index list exactly. A file with no materials and no faces passes with 0 = 0.
        size_t covered = 0;
        for (const mmd::SPMXMaterial& material : data.GetMaterials())
            covered += material.indexCount;
        EXPECT_EQ(covered, data.GetFaceIndices().size());
    }
}

// Tallies one model's morphs by their type number instead of checking only the total.
TEST(RealFilesTest, GeneMorphsByType)
{
    mmd::CPMXData data;
    ASSERT_TRUE(data.Load(test::TestDataInternalPath("gene/Gene_light.pmx")));
    // Value-initialised to zeros. morph.type indexes it directly, so each type must be below
    // kPMXMorphTypeCount.
    std::array<size_t, mmd::kPMXMorphTypeCount> types{};
    for (const mmd::SPMXMorph& morph : data.GetMorphs()) ++types[morph.type];
    // The literal has 9 entries, so this comparison compiles only while kPMXMorphTypeCount is 9.
    // Its sum, 3 + 177 + 1 + 3 = 184, equals the morph count in kPMXFiles.
    EXPECT_EQ(types, (std::array<size_t, 9>{3, 177, 0, 1, 0, 0, 0, 0, 3}));
}

// Files in the older PMD format, given to the PMX reader, are refused at the signature.
TEST(RealFilesTest, PMDFilesFailOnTheMagic)
{
    for (const char* path :
         {"gene/Gene.pmd", "mmd-viewer-js/model/low_miku/gumi.pmd",
          "mmd-viewer-js/model/low_miku/miku.pmd", "mmdagent-ex-example/glasses/glasses.pmd",
          "three-mmd-examples/miku_lat/Lat式ミクVer2.31_White.pmd"}) {
        SCOPED_TRACE(path);
        mmd::CPMXData data;
        // EXPECT rather than ASSERT, so one file that loads does not hide the results for the
        // others.
        EXPECT_FALSE(data.Load(test::TestDataInternalPath(path)));
        // A wrong signature is a plain refusal and leaves the error text empty; only later
        // failures are expected to set it.
        EXPECT_EQ(data.GetError(), "");
        // Nothing from the refused file is kept.
        EXPECT_TRUE(data.GetVertices().empty());
    }
}

// Expected outcome for one motion (VMD) or pose (VPD) file, both read by CVMDData. boneNames
// counts distinct names, because keys that repeat a name share one table entry. lastFrame is the
// highest frame among the keys.
struct SMotionFile {
    const char* path;
    size_t boneKeys, morphKeys, cameraKeys, displayIKKeys, boneNames;
    uint32_t lastFrame;
    bool isAdultUseForbidden;  // the wavefile readme forbids R-18 use
};

// Every pose row has 93 bone keys, 93 names and last frame 0, because a pose gives one key per
// bone at frame 0. The camera-only motion still has a last frame of 2816, so camera keys count
// toward it.
const SMotionFile kMotionFiles[] = {
    {"babylon-mmd/res/motion/physics_toggle_test_v2_yyb10th.vmd", 3, 0, 0, 0, 1, 21, false},
    {"babylon-mmd/res/motion/physics_toggle_test_v3_yyb10th.vmd", 17, 0, 0, 0, 16, 20, false},
    {"babylon-mmd/res/motion/physics_toggle_test_yyb10th.vmd", 454, 100, 0, 1, 439, 100, false},
    {"gene/motion/00_normal.vmd", 0, 449, 0, 0, 0, 10, false},
    {"gene/motion/01_happy.vmd", 224, 345, 0, 1, 223, 300, false},
    {"gene/motion/22_apology.vmd", 718, 398, 0, 1, 223, 300, false},
    {"gene/motion/stand.vmd", 470, 184, 0, 1, 223, 120, false},
    {"mmd_base/tests/resources/ボーン_左腕.vmd", 1, 0, 0, 0, 1, 0, false},
    {"mmd_base/tests/resources/ボーン_顎.vmd", 1, 0, 0, 0, 1, 0, false},
    {"mmd_base/tests/resources/モーフ_UV回転.vmd", 0, 1, 0, 0, 0, 0, false},
    {"mmd_base/tests/resources/モーフ_あ.vmd", 0, 1, 0, 0, 0, 0, false},
    {"mmd_base/tests/resources/モーフ_あ分離.vmd", 0, 2, 0, 0, 0, 0, false},
    {"mmd_base/tests/resources/モーフ_しいたけ.vmd", 0, 1, 0, 0, 0, 0, false},
    {"mmd_base/tests/resources/モーフ_はぅ.vmd", 0, 1, 0, 0, 0, 0, false},
    {"mmd_base/tests/resources/モーフ_照れ.vmd", 0, 1, 0, 0, 0, 0, false},
    {"mmd_base/tests/resources/平面3つ01.vmd", 1, 0, 0, 0, 1, 0, false},
    {"mmd_base/tests/resources/平面3つ02.vmd", 4, 0, 0, 0, 4, 0, false},
    {"mmd_base/tests/resources/平面3つ03.vmd", 4, 0, 0, 0, 4, 0, false},
    {"mmd_base/tests/resources/曲げ柱tex01.vmd", 4, 0, 0, 0, 1, 35, false},
    {"mmd_base/tests/resources/曲げ柱tex02.vmd", 5, 0, 0, 0, 2, 35, false},
    {"three-mmd-examples/vmd/wavefile_camera.vmd", 0, 0, 70, 0, 0, 2816, true},
    {"three-mmd-examples/vmd/wavefile_v2.vmd", 14160, 1279, 0, 0, 140, 2809, true},
    {"three-mmd-examples/vpd/01.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/02.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/03.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/04.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/05.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/06.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/07.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/08.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/09.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/10.vpd", 93, 0, 0, 0, 93, 0, false},
    {"three-mmd-examples/vpd/11.vpd", 93, 0, 0, 0, 93, 0, false},
    {"unity-mmd-loader/Samples~/BasicPlayback/Assets/mmt_test_model_test_motion.vmd", 125, 0, 0, 0,
     114, 5, false},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_1bone_cube_motion.vmd", 6, 0, 0, 0, 1, 49, false},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_append_bone.vmd", 13, 0, 0, 1, 9, 5, false},
    {"unity-mmd-loader/Tests/Fixtures/Assets/test_vertex_morph_motion.vmd", 0, 2, 0, 0, 0, 10,
     false},
};

// Loads each motion or pose file and checks every key list, the name table, the last frame, the
// kept path and the use flag against its row.
TEST(RealFilesTest, MotionAndPoseFilesLoadWithTheirCounts)
{
    for (const SMotionFile& file : kMotionFiles) {
        SCOPED_TRACE(file.path);
        mmd::CVMDData data;
        // Kept in a variable because GetPath must return exactly the string that was passed to
        // Load.
        std::string path = test::TestDataInternalPath(file.path);
        // The first file that fails to load ends the test, and later rows go unchecked.
        ASSERT_TRUE(data.Load(path));
        EXPECT_EQ(data.GetPath(), path);
        EXPECT_EQ(data.GetBoneKeys().size(), file.boneKeys);
        EXPECT_EQ(data.GetMorphKeys().size(), file.morphKeys);
        EXPECT_EQ(data.GetCameraKeys().size(), file.cameraKeys);
        EXPECT_EQ(data.GetDisplayIKKeys().size(), file.displayIKKeys);
        EXPECT_EQ(data.GetBoneNames().size(), file.boneNames);
        EXPECT_EQ(data.GetLastFrame(), file.lastFrame);
        // Only the two rows whose folder has the readme mentioned on isAdultUseForbidden expect
        // true.
        EXPECT_EQ(data.IsAdultUseForbidden(), file.isAdultUseForbidden);
    }
}

// Expected outcome for one MQO document. A row with loads false expects every count to be 0,
// because a refused document must keep nothing from a partial read. whyRefused is used only in the
// trace message.
struct SMQOFile {
    const char* path;
    bool loads;
    size_t materials, objects, vertices, triangles;
    const char* whyRefused;  // what the reader does not accept, for files that fail
};

// Metasequoia 4 writes attributes and chunks beyond those the reader accepts; such documents
// are refused as a whole.
const SMQOFile kMQOFiles[] = {
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/mirrored.mqo", true, 0, 1, 4, 2, ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/mirrored_multiple_axes.mqo", true, 0, 1,
     4, 2, ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/multiple_materials.mqo", false, 0, 0, 0,
     0, "material attributes reflect and refract are not read"},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/multiple_objects.mqo", true, 0, 2, 50, 92,
     ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/normal.mqo", false, 0, 0, 0, 0,
     "faces carry an N attribute"},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/scene.mqo", true, 0, 0, 0, 0, ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/simple.mqo", true, 0, 0, 0, 0, ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/single_material.mqo", false, 0, 0, 0, 0,
     "material attributes reflect and refract are not read"},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/single_material_with_materialex2.mqo",
     false, 0, 0, 0, 0, "top-level chunk MaterialEx2"},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/single_object.mqo", true, 0, 1, 8, 12,
     ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/single_object_with_bvertex.mqo", false, 0,
     0, 0, 0, "object attribute BVertex"},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/single_object_with_dup_vertices.mqo",
     true, 0, 1, 8, 13, ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/single_object_with_edge.mqo", true, 0, 1,
     11, 12, ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/texture.mqo", false, 0, 0, 0, 0,
     "material attributes reflect and refract are not read"},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/thumbnail.mqo", true, 0, 0, 0, 0, ""},
    {"blender-mqo/tests/python/blender_mqo_test/mqo_files/vertexattr.mqo", false, 0, 0, 0, 0,
     "object attribute vertexattr"},
    {"glmetaseq/ninja.mqo", true, 8, 17, 6567, 10518, ""},
};

// Loads each document, totals vertices and triangles over all its objects, and compares them with
// its row. It then checks one object name and refuses a compressed file.
TEST(RealFilesTest, MQODocumentsReadOrAreRefused)
{
    for (const SMQOFile& file : kMQOFiles) {
        // Joins the path and the reason, so a failure shows why the reader is expected to refuse
        // that file.
        SCOPED_TRACE(std::string(file.path) + " " + file.whyRefused);
        mmd::CMQOObject document;
        // Checks success and refusal alike. A mismatch stops the test, because the counts below
        // mean nothing if the outcome is wrong.
        ASSERT_EQ(document.Load(test::TestDataInternalPath(file.path)), file.loads);
        size_t vertices = 0;
        size_t triangles = 0;
        // For example, multiple_objects must give 2 objects whose vertices sum to 50 and whose
        // triangles sum to 92.
        for (const mmd::SMQOObject& object : document.GetObjects()) {
            vertices += object.vertices.size();
            triangles += object.triangles.size();
        }
        // For refused rows this also proves that Load cleared what it read before it stopped.
        EXPECT_EQ(document.GetMaterials().size(), file.materials);
        EXPECT_EQ(document.GetObjects().size(), file.objects);
        EXPECT_EQ(vertices, file.vertices);
        EXPECT_EQ(triangles, file.triangles);
    }
    // A fresh document, so the name check does not depend on the state the loop left.
    mmd::CMQOObject document;
    ASSERT_TRUE(document.Load(test::TestDataInternalPath(
        "blender-mqo/tests/python/blender_mqo_test/mqo_files/single_object.mqo")));
    // The object's name is read from the document's object chunk; index 0 exists because this file
    // is listed with one object.
    EXPECT_EQ(document.GetObjects()[0].name, "obj1");
    // The compressed form is no text document.
    EXPECT_FALSE(document.Load(test::TestDataInternalPath(
        "blender-mqo/tests/python/blender_mqo_test/mqo_files/single_object.mqoz")));
}

}  // namespace
