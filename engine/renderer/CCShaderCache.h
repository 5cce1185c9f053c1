#pragma once

#include <map>
#include <string>

#include "base/CCObject.h"
#include "renderer/CCGLProgram.h"

namespace cocos2d {

// The engine's named programs (kCCShader_* keys), created when the cache is first asked
// for, plus any program a caller adds. Needs a current GL context.
class CCShaderCache : public CCObject {
public:
    CCShaderCache();
    ~CCShaderCache() override;

    static CCShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    bool init();
    void loadDefaultShaders();
    // Recompiles the standard programs in place (same objects, new GL programs), e.g. after
    // a new GL context was created.
    void reloadDefaultShaders();
    // Null (with a log line) for an unknown key.
    CCGLProgram* programForKey(const char* key);
    // Retains the program; replaces any program under the same key.
    void addProgram(CCGLProgram* program, const char* key);

private:
    void loadDefaultShader(CCGLProgram* program, int type);

    std::map<std::string, CCGLProgram*> m_programs;
};

} // namespace cocos2d
