/*
 * Builds the shared object on first use and returns that pointer afterwards.
 */
#include "GlobalConfig.h"

GlobalConfig* GlobalConfig::instance()
{
    static GlobalConfig* config = new GlobalConfig;
    return config;
}
