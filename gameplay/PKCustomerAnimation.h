#pragma once

#include <string>

// One frame animation of a frame-drawn customer figure: frames firstFrame..lastFrame of the
// sheet's frameName sequence, played loops times at frameRate. Each copy carries the
// figure's frame name and rate so the figure can build the animation from it alone.
struct PKCustomerAnimation {
    int firstFrame = 0;
    int lastFrame = 0;
    int loops = 0;
    std::string frameName;
    int frameRate = 0;
};
