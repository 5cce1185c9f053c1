/*
 * Advances a spin one frame per step() call through speeding up, cruising and braking. steer() has
 * to run after kFullSpeed is returned and before the cruise ends, because braking starts from the
 * m_target it sets.
 */
#include "ui/dialogs/PKLuckyWheel.h"

#include <cmath>

void PKLuckyWheel::start()
{
    m_speed = 0;
    m_cruise = kCruiseDistance;
    m_state = kAccelerating;
}

PKLuckyWheel::Step PKLuckyWheel::step()
{
    switch (m_state) {
    case kIdle: return kStopped;
    case kAccelerating:
        m_speed += kAcceleration;
        m_rotation += m_speed;
        // Repeated additions of 0.1 can miss 6.0 by a rounding error, so a near match counts and
        // is snapped.
        if (std::fabs(kMaxSpeed - m_speed) < kAcceleration / 10) {
            m_speed = kMaxSpeed;
            m_state = kCruising;
            return kFullSpeed;
        }
        return kMoving;
    case kCruising:
        m_rotation += m_speed;
        m_cruise -= m_speed;
        if (m_cruise <= 0) {
            // Frames of 6 degrees can overrun the cruise; braking from the exact target drops the
            // excess.
            m_rotation = m_target;
            m_state = kBraking;
        }
        return kMoving;
    case kBraking:
        if (m_speed <= 0) {
            m_speed = 0;
            m_state = kIdle;
            m_rotation = std::fmod(m_rotation, 360.0);
            if (m_rotation < 0) m_rotation += 360.0;
            return kStopped;
        }
        m_rotation += m_speed;
        m_speed -= kDeceleration;
        return kMoving;
    }
    return kMoving;
}

double PKLuckyWheel::brakingDistance()
{
    // The braking loop itself, so the plan matches the motion to the last step.
    double speed = kMaxSpeed;
    double distance = 0;
    while (speed > 0) {
        distance += speed;
        speed -= kDeceleration;
    }
    return distance;
}

void PKLuckyWheel::steer(int sector)
{
    const double braking = brakingDistance();
    const double turned = std::trunc(m_rotation);
    // With cruise 360, turned 183 and braking 1803, 2346 % 360 is 186, in sector 6; sector 2 is
    // then 8 ahead, adding 240.
    long planned = static_cast<long>(m_cruise + turned + braking) % 360;
    int under = static_cast<int>(planned / kSectorDegrees);
    int ahead = ((sector - under) % kSectors + kSectors) % kSectors;
    m_cruise += kSectorDegrees * ahead;
    long into = static_cast<long>(m_cruise + turned + braking) % kSectorDegrees;
    // An offset of 6 becomes 14 and one of 25 becomes 17, both within 8 to 22.
    if (into < kStopFrom)
        m_cruise += kStopFrom;
    else if (into > kStopTo)
        m_cruise -= kStopFrom;
    m_target = m_cruise + turned;
}

int PKLuckyWheel::sectorAt(double rotation)
{
    double r = std::fmod(rotation, 360.0);
    if (r < 0) r += 360.0;
    int sector = static_cast<int>(r / kSectorDegrees);
    // A tiny negative rotation can round up to 360.0 above, which would give sector 12.
    return sector < kSectors ? sector : kSectors - 1;
}
