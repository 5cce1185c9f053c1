/*
 * Maps class names to creation functions, so that a layout file can name its widgets and readers
 * as plain strings. The constructor fills the map through registerType, the same way in that later
 * registrations use. createGUI and createWidgetReaderProtocol both go through createObject and
 * then check the kind of object they got.
 */
#include "cocostudio/reader/ObjectFactory.h"

#include "cocostudio/gui/Button.h"
#include "cocostudio/gui/CheckBox.h"
#include "cocostudio/gui/ImageView.h"
#include "cocostudio/gui/Label.h"
#include "cocostudio/gui/LabelAtlas.h"
#include "cocostudio/gui/LabelBMFont.h"
#include "cocostudio/gui/Layout.h"
#include "cocostudio/gui/ListView.h"
#include "cocostudio/gui/LoadingBar.h"
#include "cocostudio/gui/ScrollView.h"
#include "cocostudio/gui/Slider.h"
#include "cocostudio/gui/TextField.h"
#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/ButtonReader.h"
#include "cocostudio/reader/CheckBoxReader.h"
#include "cocostudio/reader/ImageViewReader.h"
#include "cocostudio/reader/LabelAtlasReader.h"
#include "cocostudio/reader/LabelBMFontReader.h"
#include "cocostudio/reader/LabelReader.h"
#include "cocostudio/reader/LayoutReader.h"
#include "cocostudio/reader/ListViewReader.h"
#include "cocostudio/reader/LoadingBarReader.h"
#include "cocostudio/reader/ScrollViewReader.h"
#include "cocostudio/reader/SliderReader.h"
#include "cocostudio/reader/TextFieldReader.h"
#include "cocostudio/reader/WidgetReader.h"

namespace cocos2d::extension {

namespace {
ObjectFactory* s_factory = nullptr;
}

ObjectFactory::ObjectFactory()
{
    // A reader is registered under its widget's name plus "Reader", as with "Slider" and
    // "SliderReader". The table holds function pointers, so registering creates no widget or
    // reader.
    const TInfo builtIn[] = {
        {"Widget", &Widget::createInstance},
        {"Layout", &Layout::createInstance},
        {"Button", &Button::createInstance},
        {"CheckBox", &CheckBox::createInstance},
        {"ImageView", &ImageView::createInstance},
        {"Label", &Label::createInstance},
        {"LabelAtlas", &LabelAtlas::createInstance},
        {"LabelBMFont", &LabelBMFont::createInstance},
        {"LoadingBar", &LoadingBar::createInstance},
        {"Slider", &Slider::createInstance},
        {"TextField", &TextField::createInstance},
        {"ScrollView", &ScrollView::createInstance},
        {"ListView", &ListView::createInstance},
        {"WidgetReader", &WidgetReader::createInstance},
        {"LayoutReader", &LayoutReader::createInstance},
        {"ButtonReader", &ButtonReader::createInstance},
        {"CheckBoxReader", &CheckBoxReader::createInstance},
        {"ImageViewReader", &ImageViewReader::createInstance},
        {"LabelReader", &LabelReader::createInstance},
        {"LabelAtlasReader", &LabelAtlasReader::createInstance},
        {"LabelBMFontReader", &LabelBMFontReader::createInstance},
        {"LoadingBarReader", &LoadingBarReader::createInstance},
        {"SliderReader", &SliderReader::createInstance},
        {"TextFieldReader", &TextFieldReader::createInstance},
        {"ScrollViewReader", &ScrollViewReader::createInstance},
        {"ListViewReader", &ListViewReader::createInstance},
    };
    for (const TInfo& t : builtIn) registerType(t);
}

ObjectFactory* ObjectFactory::getInstance()
{
    // The built-in names are added by the constructor alone: after removeAll they stay unknown
    // until destroyInstance is followed by another getInstance.
    if (!s_factory) s_factory = new ObjectFactory();
    return s_factory;
}

void ObjectFactory::destroyInstance()
{
    // Registrations added later are lost with the map. The reader singletons are held by their own
    // files and live on.
    delete s_factory;
    s_factory = nullptr;
}

CCObject* ObjectFactory::createObject(const std::string& name)
{
    auto it = m_typeMap.find(name);
    if (it == m_typeMap.end() || !it->second._fun) return nullptr;
    return it->second._fun();
}

// The object is created before the cast, so a name registered for something other than a widget
// gives null here even though its function has run.
Widget* ObjectFactory::createGUI(const std::string& name) { return dynamic_cast<Widget*>(createObject(name)); }

WidgetReaderProtocol* ObjectFactory::createWidgetReaderProtocol(const std::string& name)
{
    return dynamic_cast<WidgetReaderProtocol*>(createObject(name));
}

void ObjectFactory::registerType(const TInfo& t)
{
    // An entry without a name or function is ignored and leaves an earlier registration intact.
    if (t._class.empty() || !t._fun) return;
    // A name registered again replaces the former entry, so a built-in class can be swapped for
    // another one.
    m_typeMap[t._class] = t;
}

} // namespace cocos2d::extension
