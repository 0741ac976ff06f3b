#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/3d/Anim.h"
#include "graphics/3d/MeshMender.h"
#include "graphics/3d/Model.h"
#include "graphics/3d/md5_loader.h"
#include "graphics/3d/obj_loader.h"
#include "tests/support/LogCapture.h"

namespace {

bool parseObj(const std::string& text, std::vector<float>* out) { return obj_loader::parse(text.data(), text.size(), out); }

TEST(ObjReader, ReversesWindingFlipsVAndTurnsPositions) {
    const std::string obj =
        "# comment\no thing\nv 1 2 3\nv 4 5 6\nv 7 8 9\n\r\nvt 0.1 0.2 0\nvt 0.3 0.4 0\nvt 0.5 0.6 0\n"
        "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\ns off\nf 1/1/1 2/2/2 3/3/3\n";
    std::vector<float> v;
    ASSERT_TRUE(parseObj(obj, &v));
    ASSERT_EQ(v.size(), 3u * obj_loader::kFloatsPerVertex);
    // Corner 3 comes first: position (7, 8, 9) becomes (9, 8, -7), v = 1 - 0.6.
    const float first[8] = {9, 8, -7, 0.5f, 0.4f, 1, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[size_t(i)], first[i], 1e-5) << i;
    EXPECT_NEAR(v[16], 3, 1e-5);
    EXPECT_NEAR(v[18], -1, 1e-5);
    EXPECT_NEAR(v[20], 0.8f, 1e-5);
}

TEST(ObjReader, RefusesMalformedLines) {
    const std::string head = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nvn 0 0 1\n";
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {head + "f 1/1/1 2/1/1\n", "Couldn't read faces data!"},
        {head + "f 1//1 2//1 3//1\n", "Couldn't read faces data!"},
        {head + "f 1/1/1 2/1/1 9/1/1\n", "Couldn't read faces data!"},
        {head + "f 0/1/1 2/1/1 3/1/1\n", "Couldn't read faces data!"},
        {"vt 0.5 0.5\n", "Couldn't read texture coords data!"},
        {"v 1 2\n", "Couldn't read position data!"},
        {"vn x\n", "Couldn't read normal data!"},
    };
    for (const Case& c : cases) {
        test::LogCapture cap;
        std::vector<float> v;
        EXPECT_FALSE(parseObj(c.text, &v)) << c.text;
        EXPECT_TRUE(cap.contains(c.message)) << c.text;
    }
}

const char* kTwoMeshes = R"(MD5Version 10
commandline ""
numJoints 2
numMeshes 2
joints {
	"root"	-1 ( 1 0 0 ) ( 0 0 0 )		//
	"child"	0 ( 0 1 0 ) ( 0 0 0.7071068 )		// quarter turn about z
}
mesh {
	shader "body"
	numverts 3
	vert 0 ( 0 0 ) 0 1
	vert 1 ( 1 0 ) 1 1
	vert 2 ( 0 1 ) 2 2
	numtris 1
	tri 0 0 1 2
	numweights 4
	weight 0 0 1 ( 0 0 0 )
	weight 1 1 1 ( 1 0 0 )
	weight 2 1 0.5 ( 0 2 0 )
	weight 3 0 0.0005 ( 100 100 100 )
}
mesh {
	numverts 3
	vert 0 ( 0 0 ) 0 1
	vert 1 ( 1 0 ) 1 1
	vert 2 ( 0 1 ) 2 1
	numtris 1
	tri 0 0 2 1
	numweights 3
	weight 0 0 1 ( 0 0 1 )
	weight 1 0 1 ( 1 0 1 )
	weight 2 0 1 ( 0 1 1 )
}
)";

TEST(Md5Reader, JoinsMeshesAndSkipsTinyWeights) {
    ModelBone bones[32];
    int declared = -1;
    md5_loader::MeshData md;
    ASSERT_TRUE(md5_loader::parseMesh(kTwoMeshes, strlen(kTwoMeshes), bones, 32, &declared, &md));
    EXPECT_EQ(declared, 2);
    ASSERT_EQ(md.indices.size(), 6u);
    for (uint16_t i = 0; i < 6; ++i) EXPECT_EQ(md.indices[i], i);
    ASSERT_EQ(md.vertices.size(), 6u * md5_loader::kFloatsPerVertex);
    // Vertex 2 of the first mesh: 0.5 x (0, 2, 0); the 0.0005 weight adds nothing and takes no slot.
    const float* v2 = &md.vertices[2 * md5_loader::kFloatsPerVertex];
    EXPECT_FLOAT_EQ(v2[1], 1.f);
    EXPECT_FLOAT_EQ(v2[8], 1.f);   // bone number of its first influence
    EXPECT_FLOAT_EQ(v2[12], 0.5f);  // its bias
    EXPECT_FLOAT_EQ(v2[13], 0.f);   // no second influence
    // Smoothed normals of a flat triangle are unit length.
    EXPECT_NEAR(std::fabs(v2[7]), 1.f, 1e-5);
    // The child joint is composed with its parent.
    EXPECT_STREQ(bones[1].name.c_str(), "\"child\"");
    EXPECT_EQ(bones[1].parent, 0);
    EXPECT_NEAR(bones[1].pos.x, 1.f, 1e-5);
    EXPECT_NEAR(bones[1].pos.y, 1.f, 1e-5);
    EXPECT_NEAR(bones[0].orient.w, -1.f, 1e-5);
}

TEST(Md5Reader, RefusesOtherVersionsAndWarnsOnManyWeights) {
    test::LogCapture cap;
    const std::string v11 = "MD5Version 11\n";
    md5_loader::MeshData md;
    EXPECT_FALSE(md5_loader::parseMesh(v11.data(), v11.size(), nullptr, 0, nullptr, &md));
    EXPECT_TRUE(cap.contains("Error: bad model version"));
    md5_loader::AnimData ad;
    EXPECT_FALSE(md5_loader::parseAnim(v11.data(), v11.size(), &ad));
    EXPECT_TRUE(cap.contains("Error: bad animation version"));

    std::string many = "MD5Version 10\nnumJoints 6\nnumMeshes 1\nmesh {\nnumverts 3\nvert 0 ( 0 0 ) 0 6\nvert 1 ( 0 0 ) 0 1\n"
                       "vert 2 ( 0 0 ) 0 1\nnumtris 1\ntri 0 0 1 2\nnumweights 6\n";
    for (int w = 0; w < 6; ++w) many += "weight " + std::to_string(w) + " " + std::to_string(w) + " 0.2 ( 1 0 0 )\n";
    many += "}\n";
    EXPECT_TRUE(md5_loader::parseMesh(many.data(), many.size(), nullptr, 0, nullptr, &md));
    EXPECT_TRUE(cap.contains("Mesh has more than 4 bones on vertex (6)!"));
    EXPECT_FLOAT_EQ(md.vertices[0], 1.2f);
}

TEST(Md5Reader, NumbersOutsideTheDeclaredArraysAreIgnored) {
    const std::string bad =
        "MD5Version 10\nnumMeshes 1\nmesh {\nnumverts 1\nvert 7 ( 0 0 ) 0 1\nvert 0 ( 0 0 ) -5 99\nnumtris 1\n"
        "tri 3 0 0 0\ntri 0 0 5 -1\nnumweights 1\nweight 9 0 1 ( 1 1 1 )\n}\nmesh {\n}\nnumMeshes 99999999\n";
    md5_loader::MeshData md;
    EXPECT_TRUE(md5_loader::parseMesh(bad.data(), bad.size(), nullptr, 0, nullptr, &md));
    EXPECT_EQ(md.indices.size(), 3u);
}

// Bone numbers index the skinning palette: a weight of a bone the file did not declare, or
// one past the palette, is dropped with a warning instead of reaching the vertex.
TEST(Md5Reader, WeightsOfUndeclaredBonesAreDropped) {
    struct Case {
        int numJoints, joint;
        bool kept;
    } cases[] = {{2, 1, true}, {2, 2, false}, {2, -1, false}, {30, 23, true}, {30, 24, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.joint << " of " << c.numJoints);
        const std::string text = "MD5Version 10\nnumJoints " + std::to_string(c.numJoints) +
                                 "\nnumMeshes 1\nmesh {\nnumverts 3\nvert 0 ( 0 0 ) 0 2\nvert 1 ( 0 0 ) 0 1\n"
                                 "vert 2 ( 0 0 ) 0 1\nnumtris 1\ntri 0 0 1 2\nnumweights 2\nweight 0 0 0.5 ( 2 0 0 )\n"
                                 "weight 1 " + std::to_string(c.joint) + " 0.5 ( 4 0 0 )\n}\n";
        test::LogCapture cap;
        md5_loader::MeshData md;
        ASSERT_TRUE(md5_loader::parseMesh(text.data(), text.size(), nullptr, 0, nullptr, &md));
        const float* v = md.vertices.data();
        const bool firstKept = c.numJoints > 0;
        EXPECT_FLOAT_EQ(v[0], (firstKept ? 1.f : 0.f) + (c.kept ? 2.f : 0.f));
        EXPECT_FLOAT_EQ(v[9], c.kept ? float(c.joint) : 0.f);
        EXPECT_FLOAT_EQ(v[13], c.kept ? 0.5f : 0.f);
        EXPECT_EQ(cap.contains("Mesh has weights of bones outside its"), !c.kept);
    }

    // A second numJoints after the joints block does not admit bones the block lacked.
    const std::string restated =
        "MD5Version 10\nnumJoints 1\njoints {\n\t\"root\"\t-1 ( 0 0 0 ) ( 0 0 0 )\n}\nnumJoints 4\nnumMeshes 1\n"
        "mesh {\nnumverts 3\nvert 0 ( 0 0 ) 0 1\nvert 1 ( 0 0 ) 0 1\nvert 2 ( 0 0 ) 0 1\nnumtris 1\ntri 0 0 1 2\n"
        "numweights 1\nweight 0 3 1 ( 1 0 0 )\n}\n";
    ModelBone bones[4];
    int declared = -1;
    md5_loader::MeshData md;
    test::LogCapture cap;
    ASSERT_TRUE(md5_loader::parseMesh(restated.data(), restated.size(), bones, 4, &declared, &md));
    EXPECT_EQ(declared, 1);
    EXPECT_FLOAT_EQ(md.vertices[8], 0.f);
    EXPECT_TRUE(cap.contains("Mesh has weights of bones outside its 1"));
}

std::string animText(int frameRate, int frames) {
    std::string s = "MD5Version 10\nnumFrames " + std::to_string(frames) +
                    "\nnumJoints 1\nframeRate " + std::to_string(frameRate) +
                    "\nnumAnimatedComponents 1\nhierarchy {\n\t\"root\" -1 1 0\n}\nbounds {\n";
    for (int f = 0; f < frames; ++f) s += "( 0 0 0 ) ( 1 1 1 )\n";
    s += "}\nbaseframe {\n\t( 0 5 0 ) ( 0 0 0 )\n}\n";
    for (int f = 0; f < frames; ++f) s += "frame " + std::to_string(f) + " {\n " + std::to_string(f) + "\n}\n";
    return s;
}

TEST(Md5Reader, AnimationsPlayAtTwentyFourFramesWhateverTheFileSays) {
    md5_loader::AnimData ad;
    const std::string text = animText(30, 48);
    ASSERT_TRUE(md5_loader::parseAnim(text.data(), text.size(), &ad));
    ASSERT_EQ(ad.frames.size(), 48u);
    EXPECT_FLOAT_EQ(ad.frames[7].pos.x, 7.f);  // flag bit 1 replaces position x
    EXPECT_FLOAT_EQ(ad.frames[7].pos.y, 5.f);
    Anim* anim = Anim::create("walk", ad.numFrames, ad.numJoints, std::move(ad.frames), uint32_t(ad.frameRate));
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getFrameRate(), 24u);
    EXPECT_FLOAT_EQ(anim->getLength(), 2.f);

    JointPose acc[1];
    struct Case {
        float time, x;
    } cases[] = {{0.f, 0.f}, {0.52f, 12.48f}, {5.f, 47.f}, {-1.f, 0.f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Anim::sample(anim, 1, c.time, Anim::cmCopy, 0.f, acc));
        EXPECT_NEAR(acc[0].pos.x, c.x, 1e-3) << c.time;
    }
    EXPECT_FALSE(Anim::sample(anim, 2, 0.f, Anim::cmCopy, 0.f, acc));
    anim->release();

    test::LogCapture cap;
    const std::string zero = animText(0, 2);
    ASSERT_TRUE(md5_loader::parseAnim(zero.data(), zero.size(), &ad));
    EXPECT_EQ(Anim::create("walk", ad.numFrames, ad.numJoints, std::move(ad.frames), uint32_t(ad.frameRate)), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create anim! Param is invalid!"));
    std::vector<JointPose> one(1);
    EXPECT_EQ(Anim::create("a_name_of_exactly_thirty_two_chr", 1, 1, std::move(one), 24), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create anim! Name 'a_name_of_exactly_thirty_two_chr' is too long!"));
}

// The counts may come in either order or again: the poses read always number frames x joints.
TEST(Md5Reader, AnimationPosesMatchTheirCountsInAnyOrder) {
    const std::string body = "numAnimatedComponents 1\nhierarchy {\n\t\"a\" -1 1 0\n\t\"b\" 0 0 0\n}\n"
                             "baseframe {\n\t( 0 5 0 ) ( 0 0 0 )\n\t( 1 1 1 ) ( 0 0 0 )\n}\nframe 2 {\n 9\n}\n";
    const char* heads[] = {"numFrames 3\nnumJoints 2\n", "numJoints 2\nnumFrames 3\n",
                           "numFrames 5\nnumJoints 2\nnumFrames 3\n", "numJoints 7\nnumFrames 3\nnumJoints 2\n"};
    for (const char* head : heads) {
        SCOPED_TRACE(head);
        const std::string text = std::string("MD5Version 10\n") + head + body;
        md5_loader::AnimData ad;
        ASSERT_TRUE(md5_loader::parseAnim(text.data(), text.size(), &ad));
        EXPECT_EQ(ad.numFrames, 3u);
        EXPECT_EQ(ad.numJoints, 2u);
        ASSERT_EQ(ad.frames.size(), 6u);
        EXPECT_FLOAT_EQ(ad.frames[4].pos.x, 9.f);  // frame 2, joint a
    }
}

TEST(MeshMenderTest, SplitsVerticesWhereFacesDisagree) {
    using V = MeshMender::Vertex;
    auto vert = [](float x, float y, float z, float s, float t) {
        V v{};
        v.pos[0] = x;
        v.pos[1] = y;
        v.pos[2] = z;
        v.s = s;
        v.t = t;
        return v;
    };
    // Two triangles sharing an edge, folded flat onto each other (opposite normals).
    std::vector<V> verts = {vert(0, 0, 0, 0, 0), vert(1, 0, 0, 1, 0), vert(0, 1, 0, 0, 1), vert(0, 1, 0, 0, 1)};
    std::vector<uint32_t> idx = {0, 1, 2, 1, 0, 3};
    std::vector<uint32_t> map;
    ASSERT_TRUE(MeshMender::Mend(verts, idx, map, 0.f, 0.f, 0.f, 1.f));
    ASSERT_EQ(verts.size(), 6u);  // vertices 0 and 1 each copied for the second face
    EXPECT_EQ(map, (std::vector<uint32_t>{0, 1, 2, 3, 1, 0}));
    EXPECT_FLOAT_EQ(verts[0].normal[2], 1.f);
    EXPECT_FLOAT_EQ(verts[idx[3]].normal[2], -1.f);
    EXPECT_EQ(idx.size(), 6u);

    // Two faces at a right angle keep one vertex with the averaged normal.
    std::vector<V> bent = {vert(0, 0, 0, 0, 0), vert(1, 0, 0, 1, 0), vert(0, 1, 0, 0, 1), vert(0, 0, -1, 0, 1)};
    std::vector<uint32_t> bi = {0, 1, 2, 0, 3, 1};
    ASSERT_TRUE(MeshMender::Mend(bent, bi, map, 0.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(bent.size(), 4u);
    EXPECT_NEAR(-bent[0].normal[1], bent[0].normal[2], 1e-5);
    EXPECT_GT(bent[0].normal[2], 0.7f);

    std::vector<uint32_t> broken = {0, 1, 9};
    EXPECT_FALSE(MeshMender::Mend(bent, broken, map, 0.f, 0.f, 0.f, 1.f));
}

TEST(ModelTable, RefusesDuplicatesAndKeepsTwentyFourBones) {
    test::LogCapture cap;
    ModelBone bones[30];
    Model* a = Model::create("hero", nullptr, bones, 30);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getNumBones(), 24);
    EXPECT_TRUE(cap.contains("Number of bones (30) is greater than max allowed (24) in model with name 'hero'!!!"));
    EXPECT_EQ(Model::create("hero", nullptr, nullptr, 0), nullptr);
    EXPECT_TRUE(cap.contains("Model with name 'hero' already exists, adding failed!"));
    Model* b = Model::create("alpha", nullptr, nullptr, 0);
    EXPECT_EQ(Model::getNumModels(), 2);
    a->release();
    b->release();
    EXPECT_EQ(Model::getNumModels(), 0);
    EXPECT_FALSE(cap.contains("Fail to remove model"));
}

TEST(ModelPaths, ExtensionsAndFolders) {
    struct Case {
        const char* folder;
        const char* name;
        const char* ext;
        const char* path;
    } cases[] = {
        {"anims", "walk", "", "anims/walk.md5anim"},
        {"anims", "walk.md5anim", ".md5anim", "anims/walk.md5anim"},
        {"", ".hidden", "", ".hidden.md5anim"},
        {"a", "x.tar.gz", ".gz", "a/x.tar.gz"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(model_path::extension(c.name), c.ext);
        simple_string<256> p;
        model_path::build(c.folder, c.name, *model_path::extension(c.name) ? "" : ".md5anim", p);
        EXPECT_STREQ(p.c_str(), c.path);
    }
    test::LogCapture cap;
    EXPECT_EQ(Model::loadAnimation("walk.anim", "anims"), nullptr);
    EXPECT_TRUE(cap.contains("file extension '.anim' not much extension for 3d animations(.md5anim only)."));
}

}  // namespace
