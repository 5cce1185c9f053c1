/*
 * Serves random draws from the shared game helpers or from a seeded engine. setShared keeps a bare
 * pointer, so an installed source must outlive its use, and whoever stored an earlier source keeps
 * drawing from it.
 */
#include "gameplay/PKRandomSource.h"

#include "core/PKGameUtils.h"

namespace {

class ProcessWideRandom : public PKRandomSource {
public:
    int nextInt(int a, int b) override { return randomInt(a, b); }
    float nextFloat(float a, float b) override { return randomFloat(a, b); }
};

ProcessWideRandom g_processWide;
PKRandomSource* g_installed = nullptr;

} // namespace

PKRandomSource& PKRandomSource::shared() { return g_installed ? *g_installed : g_processWide; }

void PKRandomSource::setShared(PKRandomSource* source) { g_installed = source; }

PKRandomSource& PKRandomSource::processWide() { return g_processWide; }

int PKSeededRandomSource::nextInt(int a, int b)
{
    // The standard distribution requires a <= b, so reversed bounds must not reach it.
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b)(m_engine);
}

float PKSeededRandomSource::nextFloat(float a, float b)
{
    if (b <= a) return a;
    float r = std::uniform_real_distribution<float>(a, b)(m_engine);
    // The distribution may round up to b itself; the range excludes it.
    return r < b ? r : a;
}
