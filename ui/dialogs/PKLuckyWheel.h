#pragma once

// The motion of the lucky wheel, frame by frame (the frame time is not used): it speeds up
// to full speed, is steered there onto the drawn sector, cruises and brakes to rest 8 to 22
// degrees inside that sector. Rotation in degrees, clockwise; sector i spans i x 30 to
// i x 30 + 30 degrees anticlockwise from the top of the unturned wheel, so the sector under
// the pointer is the rotation divided by 30.
class PKLuckyWheel {
public:
    enum State { kIdle, kAccelerating, kCruising, kBraking };
    enum Step { kMoving, kFullSpeed, kStopped };
    static constexpr double kMaxSpeed = 6.0;
    static constexpr double kAcceleration = 0.1;
    static constexpr double kDeceleration = 0.01;
    static constexpr double kCruiseDistance = 360.0;
    static constexpr int kSectors = 12;
    static constexpr int kSectorDegrees = 30;
    // Where inside the drawn sector the wheel comes to rest, in degrees.
    static constexpr int kStopFrom = 8;
    static constexpr int kStopTo = 22;

    explicit PKLuckyWheel(double rotation = 0) : m_rotation(rotation) {}

    // From rest: speed 0, a full turn of cruise.
    void start();
    // One frame. kFullSpeed on the frame full speed is reached (the caller draws and steers
    // then), kStopped on the frame the wheel comes to rest (rotation then within 0..360).
    Step step();
    // Plans the cruise so that the wheel stops inside the sector.
    void steer(int sector);

    State state() const { return m_state; }
    double rotation() const { return m_rotation; }
    double speed() const { return m_speed; }

    // The sector under the pointer at a rotation (any rotation, 360 included).
    static int sectorAt(double rotation);
    // The distance the braking turns from full speed.
    static double brakingDistance();

private:
    State m_state = kIdle;
    double m_rotation = 0;
    double m_speed = 0;
    double m_cruise = kCruiseDistance;
    double m_target = 0;
};
