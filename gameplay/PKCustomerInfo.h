#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/CCGeometry.h"
#include "gameplay/PKCustomerAnimation.h"
#include "gameplay/PKLevelRange.h"

// One customer kind of "data/Customer/customer.s3db" (a customerInfo row); owned by the
// customer manager for the whole run.
struct PKCustomerInfo {
    // Animation slots of a frame figure.
    enum Animation {
        kAnimationPatient = 0,
        kAnimationNeutral = 1,
        kAnimationAngry = 2,
        kAnimationSatisfied = 3,
        kAnimationCount = 4,
    };

    int id = 0;
    // The key orders and levels name the customer by.
    std::string key;
    // Display name in UTF-8 (the key itself in languages without a name column).
    std::string name;
    // The content's first level of the kind; kept as read, nothing in the game uses it.
    int firstLevel = 0;
    // Behaviour type: "normal", "authority", "double", ... (the factory's creator key).
    std::string typeKey;
    std::vector<PKLevelRange> levelRanges;
    // "frame" for a frame-drawn figure, anything else for a skeletal armature.
    std::string figureKind;
    // resourcePath's file name without folder and extension.
    std::string frameName;
    // The armature's ".ExportJson", or the sprite-frame ".plist" of a frame figure.
    std::string resourcePath;
    // The sprite sheet of a frame figure.
    std::string texturePath;
    std::string iconImage;
    float scale = 0.0f;

    // Frame figures only; skeletal ones keep these defaults.
    int frameRate = 0;
    std::array<PKCustomerAnimation, kAnimationCount> animations {};
    cocos2d::CCPoint anchor;
};
