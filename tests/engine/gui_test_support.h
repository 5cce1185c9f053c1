#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "cocostudio/gui/CocosGUI.h"
#include "cocostudio/reader/ActionManager.h"
#include "cocostudio/reader/ButtonReader.h"
#include "cocostudio/reader/CheckBoxReader.h"
#include "cocostudio/reader/GUIReader.h"
#include "cocostudio/reader/ImageViewReader.h"
#include "cocostudio/reader/LabelAtlasReader.h"
#include "cocostudio/reader/LabelBMFontReader.h"
#include "cocostudio/reader/LabelReader.h"
#include "cocostudio/reader/LayoutReader.h"
#include "cocostudio/reader/ListViewReader.h"
#include "cocostudio/reader/LoadingBarReader.h"
#include "cocostudio/reader/ObjectFactory.h"
#include "cocostudio/reader/SceneReader.h"
#include "cocostudio/reader/ScrollViewReader.h"
#include "cocostudio/reader/SliderReader.h"
#include "cocostudio/reader/TextFieldReader.h"
#include "cocostudio/reader/WidgetReader.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites_test_support.h"

namespace gui_test {

// The test frames, each with its own rect so a sprite shows which frame it uses by its
// texture rect. They have no texture, so they work without GL.
struct TestFrame {
    const char* name;
    cocos2d::CCRect rect;
};
inline const std::vector<TestFrame>& testFrames()
{
    static const std::vector<TestFrame> frames = {
        {"icon.png", {0, 0, 40, 30}},     {"btn_n.png", {0, 40, 100, 50}},    {"btn_p.png", {0, 100, 100, 50}},
        {"btn_d.png", {0, 160, 100, 50}}, {"box.png", {110, 0, 32, 32}},      {"box_sel.png", {150, 0, 32, 32}},
        {"cross.png", {190, 0, 20, 20}},  {"box_off.png", {110, 40, 32, 32}}, {"cross_off.png", {150, 40, 20, 20}},
        {"bar.png", {110, 80, 120, 16}},  {"ball.png", {110, 100, 16, 16}},
    };
    return frames;
}

// The frames share a texture object that never reaches GL (Scale9 sprites want one).
inline void addTestFrames()
{
    auto* texture = new cocos2d::CCTexture2D();
    texture->autorelease();
    for (const TestFrame& f : testFrames()) {
        cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            cocos2d::CCSpriteFrame::createWithTexture(texture, f.rect, false, cocos2d::CCPointZero, f.rect.size),
            f.name);
    }
}

// A layout file around a widget tree.
inline std::string layoutFile(const std::string& tree, const std::string& version = "\"1.0.0.0\"",
                              const std::string& animation = "{ \"actionlist\": [] }")
{
    return "{ \"version\": " + version
        + ", \"designWidth\": 480, \"designHeight\": 320,"
          " \"widgetTree\": "
        + tree + ", \"animation\": " + animation + " }";
}

// Frame rects of the visible sprites among a widget's drawing nodes, in drawing order.
inline std::vector<cocos2d::CCRect> visibleFrameRects(cocos2d::extension::Widget* widget)
{
    std::vector<cocos2d::CCRect> rects;
    cocos2d::CCObject* o = nullptr;
    CCARRAY_FOREACH(widget->getProtectedChildren(), o)
    {
        auto* sprite = dynamic_cast<cocos2d::CCSprite*>(o);
        if (sprite && sprite->isVisible()) rects.push_back(sprite->getTextureRect());
    }
    return rects;
}

inline void purgeReaders()
{
    using namespace cocos2d::extension;
    GUIReader::purge();
    SceneReader::purge();
    ActionManager::purge();
    ObjectFactory::destroyInstance();
    LabelReader::purge();
    ButtonReader::purge();
    ImageViewReader::purge();
    LoadingBarReader::purge();
    LayoutReader::purge();
    LabelBMFontReader::purge();
    WidgetReader::purge();
    TextFieldReader::purge();
    CheckBoxReader::purge();
    LabelAtlasReader::purge();
    SliderReader::purge();
    ScrollViewReader::purge();
    ListViewReader::purge();
}

// Layout files in a scratch folder with the test sheet next to them; every reader and
// cache is purged around each test.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        purgeReaders();
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        addTestFrames();
    }
    void TearDown() override
    {
        purgeReaders();
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
    }

    std::string write(const std::string& name, const std::string& content) { return m_dir.write(name, content); }

    // Writes the layout and reads it back.
    cocos2d::extension::Widget* load(const std::string& json, const std::string& name = "layout.json")
    {
        return cocos2d::extension::GUIReader::shareReader()->widgetFromJsonFile(write(name, json).c_str());
    }

    sprites_test::ScratchDir m_dir;
};

} // namespace gui_test
