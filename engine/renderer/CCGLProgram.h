#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCObject.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmMat4.h"

namespace cocos2d {

enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,
    kCCUniform_MAX,
};

#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"

#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"

#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

// A linked GLSL ES program. Every shader gets a header with precision defaults and the
// engine's built-in uniforms (CC_PMatrix, CC_MVMatrix, CC_MVPMatrix, CC_Time, CC_SinTime,
// CC_CosTime, CC_Random01; CC_Texture0 in fragment shaders that do not declare it).
// Usual sequence: initWithVertexShaderByteArray, addAttribute for each a_* name, link,
// updateUniforms. Compile and link errors are logged and reported by return value.
// Uniform setters skip values that did not change; they expect the program to be in use.
class CCGLProgram : public CCObject {
public:
    CCGLProgram();
    ~CCGLProgram() override;

    bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    // Reads both files (relative names through CCFileUtils); false when either is missing.
    bool initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename);
    void addAttribute(const char* attributeName, GLuint index);
    bool link();
    void use();
    // Looks up the built-in uniform locations and points CC_Texture0 at unit 0.
    void updateUniforms();
    GLint getUniformLocationForName(const char* name);

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);

    // Uploads projection, model-view and their product from the kmGL stacks (and the time
    // and random uniforms when the shader uses them).
    void setUniformsForBuiltins();
    // Same with explicit matrices (the quad batcher draws eye-space vertices).
    void setUniformsForBuiltins(const kmMat4& projection, const kmMat4& modelView);

    const char* vertexShaderLog();
    const char* fragmentShaderLog();
    const char* programLog();
    // Deletes the GL objects; the program must be initialised again before use.
    void reset();

    GLuint getProgram() const { return m_uProgram; }
    GLint getBuiltinUniform(int which) const { return m_uUniforms[which]; }

private:
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source);
    // True when the cached value differs (and records the new one).
    bool updateUniformLocation(GLint location, const void* data, size_t bytes);
    std::string logForObject(GLuint object, bool isProgram);

    GLuint m_uProgram = 0;
    GLuint m_uVertShader = 0;
    GLuint m_uFragShader = 0;
    unsigned int m_uContext = 0; // ccGLContextId() of the context the names above are from
    GLint m_uUniforms[kCCUniform_MAX];
    std::unordered_map<GLint, std::vector<unsigned char>> m_uniformCache;
    std::string m_logBuffer;
    bool m_bUsesTime = false;
    bool m_bUsesRandom = false;
};

// Binds the node's program and uploads the built-in uniforms (use inside a node's draw()).
#define CC_NODE_DRAW_SETUP()                                                 \
    do {                                                                     \
        CCAssert(getShaderProgram(), "No shader program set for this node"); \
        getShaderProgram()->use();                                           \
        getShaderProgram()->setUniformsForBuiltins();                        \
    } while (0)

} // namespace cocos2d
