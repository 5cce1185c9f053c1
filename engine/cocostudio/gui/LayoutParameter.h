/*
 * Holds the placement wishes that a parent layout reads from a child widget: a margin, plus a
 * gravity or an alignment with sibling names. The base class carries a kind tag that the derived
 * constructors set, so code holding a base pointer can tell which subclass it has before casting.
 * The setters only store values and notify nobody, so after changing a parameter in use, ask the
 * layout to place its children again, for example with requestDoLayout().
 */
#pragma once

#include <string>

#include "base/CCObject.h"

namespace cocos2d::extension {

// Space kept around a widget by linear and relative layouts.
struct Margin {
    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    void setMargin(float l, float t, float r, float b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    // Compares exactly, with no tolerance, so margins that differ only by rounding count as
    // different.
    bool equals(const Margin& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
typedef Margin UIMargin;

typedef enum {
    LAYOUT_PARAMETER_NONE,
    LAYOUT_PARAMETER_LINEAR,
    LAYOUT_PARAMETER_RELATIVE,
} LayoutParameterType;

typedef enum {
    LINEAR_GRAVITY_NONE,
    LINEAR_GRAVITY_LEFT,
    LINEAR_GRAVITY_TOP,
    LINEAR_GRAVITY_RIGHT,
    LINEAR_GRAVITY_BOTTOM,
    LINEAR_GRAVITY_CENTER_VERTICAL,
    LINEAR_GRAVITY_CENTER_HORIZONTAL,
} LinearGravity;

// Values follow the order of declaration, so a new entry in the middle renumbers those after it;
// RELATIVE_LOCATION_ABOVE_LEFTALIGN, the first one measured from a sibling, is 10.
typedef enum {
    RELATIVE_ALIGN_NONE,
    RELATIVE_ALIGN_PARENT_TOP_LEFT,
    RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL,
    RELATIVE_ALIGN_PARENT_TOP_RIGHT,
    RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL,
    RELATIVE_CENTER_IN_PARENT,
    RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL,
    RELATIVE_ALIGN_PARENT_LEFT_BOTTOM,
    RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL,
    RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM,
    RELATIVE_LOCATION_ABOVE_LEFTALIGN,
    RELATIVE_LOCATION_ABOVE_CENTER,
    RELATIVE_LOCATION_ABOVE_RIGHTALIGN,
    RELATIVE_LOCATION_LEFT_OF_TOPALIGN,
    RELATIVE_LOCATION_LEFT_OF_CENTER,
    RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN,
    RELATIVE_LOCATION_RIGHT_OF_TOPALIGN,
    RELATIVE_LOCATION_RIGHT_OF_CENTER,
    RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN,
    RELATIVE_LOCATION_BELOW_LEFTALIGN,
    RELATIVE_LOCATION_BELOW_CENTER,
    RELATIVE_LOCATION_BELOW_RIGHTALIGN,
} RelativeAlign;

// How a widget wants to be placed by its parent layout: margins for every kind, plus
// gravity (linear layouts) or alignment (relative layouts).
class LayoutParameter : public CCObject {
public:
    static LayoutParameter* create();
    void setMargin(const Margin& margin) { m_margin = margin; }
    const Margin& getMargin() const { return m_margin; }
    LayoutParameterType getLayoutType() const { return m_eLayoutParameterType; }

protected:
    Margin m_margin;
    // Has no setter: it stays NONE for a plain LayoutParameter, and a subclass overwrites it in
    // its constructor body, after this initialiser has run.
    LayoutParameterType m_eLayoutParameterType = LAYOUT_PARAMETER_NONE;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    LinearLayoutParameter() { m_eLayoutParameterType = LAYOUT_PARAMETER_LINEAR; }
    static LinearLayoutParameter* create();
    void setGravity(LinearGravity gravity) { m_eLinearGravity = gravity; }
    LinearGravity getGravity() const { return m_eLinearGravity; }

protected:
    LinearGravity m_eLinearGravity = LINEAR_GRAVITY_NONE;
};

// relativeName names this widget for its siblings; relativeToWidgetName is the sibling
// the RELATIVE_LOCATION_* alignments are measured from.
class RelativeLayoutParameter : public LayoutParameter {
public:
    RelativeLayoutParameter() { m_eLayoutParameterType = LAYOUT_PARAMETER_RELATIVE; }
    static RelativeLayoutParameter* create();
    void setAlign(RelativeAlign align) { m_eRelativeAlign = align; }
    RelativeAlign getAlign() const { return m_eRelativeAlign; }
    // Null is stored as an empty string, since assigning a null pointer to std::string is
    // undefined.
    void setRelativeToWidgetName(const char* name) { m_strRelativeWidgetName = name ? name : ""; }
    // Points into the member string, so it goes stale once the name is set again or this object is
    // destroyed; copy it to keep it.
    const char* getRelativeToWidgetName() const { return m_strRelativeWidgetName.c_str(); }
    void setRelativeName(const char* name) { m_strRelativeLayoutName = name ? name : ""; }
    const char* getRelativeName() const { return m_strRelativeLayoutName.c_str(); }

protected:
    RelativeAlign m_eRelativeAlign = RELATIVE_ALIGN_NONE;
    std::string m_strRelativeWidgetName;
    std::string m_strRelativeLayoutName;
};

} // namespace cocos2d::extension
