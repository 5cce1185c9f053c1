#pragma once

#include <cstdint>
#include <random>

// Where the level's random draws come from: order picks, the dirty-table and wastage
// counters, secret tips and the nation customer's box. The default is the process-wide
// generator behind randomInt/randomFloat; tests and reproducible runs install a seeded one.
// Nothing here reseeds from the clock.
class PKRandomSource {
public:
    virtual ~PKRandomSource() = default;

    // a..b, both included; a when b <= a.
    virtual int nextInt(int a, int b) = 0;
    // In [a, b); a when b <= a.
    virtual float nextFloat(float a, float b) = 0;

    // The source in use: the installed one, else the process-wide generator.
    static PKRandomSource& shared();
    // Installs a source (not owned; null restores the process-wide generator).
    static void setShared(PKRandomSource* source);
    // The process-wide generator.
    static PKRandomSource& processWide();
};

// A generator of its own with a fixed seed: the same seed gives the same draws.
class PKSeededRandomSource : public PKRandomSource {
public:
    explicit PKSeededRandomSource(uint32_t seed) : m_engine(seed) {}

    int nextInt(int a, int b) override;
    float nextFloat(float a, float b) override;

private:
    std::mt19937 m_engine;
};
