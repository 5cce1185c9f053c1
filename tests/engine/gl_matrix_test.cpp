/*
 * Sends points through matrices and checks where they land, so a wrong order of multiplication
 * shows as a wrong position. The stacks are process-wide, and each call acts on the one last
 * chosen with kmGLMatrixMode. The last two tests cover projection, inversion and conversion to and
 * from affine transforms.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/CCAffineTransform.h"
#include "renderer/TransformUtils.h"
#include "renderer/kmGL.h"

using namespace cocos2d;

namespace {

kmVec3 apply(const kmMat4& m, float x, float y, float z = 0.f)
{
    kmVec3 in = {x, y, z}, out;
    kmVec3Transform(&out, &in, &m);
    return out;
}

void expectVec3(const kmVec3& p, float x, float y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-4) << what;
    EXPECT_NEAR(p.y, y, 1e-4) << what;
}

class MatrixStackTest : public ::testing::Test {
protected:
    // Cleared before and after, so no depth, mode or matrix leaks between tests.
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }
};

TEST_F(MatrixStackTest, OperationsComposeLikeNestedNodeTransforms)
{
    // Parent translated and rotated, child scaled: the child's point goes through the
    // child's transform first.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLTranslatef(100, 50, 0);
    kmGLRotatef(90, 0, 0, 1); // counter-clockwise
    kmGLPushMatrix();
    kmGLScalef(2, 3, 1);
    kmMat4 top;
    kmGLGetMatrix(KM_GL_MODELVIEW, &top);
    // (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (100, 52). (0, 1) goes by (0, 3)
    // and (-3, 0) to (97, 50).
    expectVec3(apply(top, 1, 0), 100, 52, "scaled x then rotated");
    expectVec3(apply(top, 0, 1), 97, 50, "scaled y then rotated");
    // The base matrix plus two pushes.
    EXPECT_EQ(kmGLStackDepth(KM_GL_MODELVIEW), 3u);
    kmGLPopMatrix();
    kmGLGetMatrix(KM_GL_MODELVIEW, &top);
    expectVec3(apply(top, 1, 0), 100, 51, "child popped");
    kmGLPopMatrix();
    kmGLPopMatrix(); // underflow is refused
    EXPECT_EQ(kmGLStackDepth(KM_GL_MODELVIEW), 1u);
    EXPECT_TRUE(kmMat4IsIdentity(&kmGLTopMatrix(KM_GL_MODELVIEW)));

    // Stacks are separate per mode.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(1, 2, 3);
    EXPECT_TRUE(kmMat4IsIdentity(&kmGLTopMatrix(KM_GL_MODELVIEW)));
    kmMat4 loaded;
    kmMat4Scaling(&loaded, 4, 4, 1);
    kmGLLoadMatrix(&loaded);
    EXPECT_TRUE(kmMat4AreEqual(&kmGLTopMatrix(KM_GL_PROJECTION), &loaded));
    kmGLLoadIdentity();
    EXPECT_TRUE(kmMat4IsIdentity(&kmGLTopMatrix(KM_GL_PROJECTION)));
}

TEST_F(MatrixStackTest, OrthographicProjectionMapsTheDesignAreaToClipSpace)
{
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, 960, 0, 640, -1024, 1024);
    expectVec3(apply(ortho, 0, 0), -1, -1, "bottom-left");
    expectVec3(apply(ortho, 960, 640), 1, 1, "top-right");
    expectVec3(apply(ortho, 480, 320), 0, 0, "centre");

    kmMat4 inv, product;
    ASSERT_NE(kmMat4Inverse(&inv, &ortho), nullptr);
    kmMat4Multiply(&product, &ortho, &inv);
    // Nothing has touched the texture stack, so its top serves as the identity.
    EXPECT_TRUE(kmMat4AreEqual(&product, &kmGLTopMatrix(KM_GL_TEXTURE)));
    kmMat4 singular;
    // Flattening x makes the determinant 0, so no inverse exists and null is returned.
    kmMat4Scaling(&singular, 0, 1, 1);
    EXPECT_EQ(kmMat4Inverse(&inv, &singular), nullptr);
}

TEST_F(MatrixStackTest, AffineTransformsConvertBothWays)
{
    CCAffineTransform t = CCAffineTransformMake(0.5f, 0.25f, -0.75f, 2.f, 30.f, -40.f);
    kmMat4 m;
    CGAffineToGL(&t, m.mat);
    CCPoint expected = CCPointApplyAffineTransform(CCPoint(3, 7), t);
    expectVec3(apply(m, 3, 7), expected.x, expected.y, "same mapping");
    // The affine form has no z, so the matrix must pass it through unchanged.
    EXPECT_FLOAT_EQ(apply(m, 0, 0, 5).z, 5.f);

    CCAffineTransform back;
    GLToCGAffine(m.mat, &back);
    EXPECT_TRUE(CCAffineTransformEqualToTransform(t, back));
}

} // namespace
