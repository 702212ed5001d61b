#include "platform/Tfontconfiguration.h"

#include <fontconfig/fontconfig.h>

bool TFontConfiguration::Load()
{
    FcConfig *config = FcConfigCreate();
    if (!config)
        return false;
    // What fontconfig's own start does before it reads the templates: the configuration file
    // (FONTCONFIG_FILE, else fonts.conf) with every file it includes, then the fonts of its folders from
    // their caches. A configuration without a font folder or a cache folder gets fontconfig's fallbacks from
    // its own start.
    FcStrList *folders = nullptr;
    FcStrList *caches = nullptr;
    bool usable = FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (usable) {
        folders = FcConfigGetConfigDirs(config);
        caches = FcConfigGetCacheDirs(config);
        usable = folders && FcStrListNext(folders) && caches && FcStrListNext(caches);
    }
    if (folders)
        FcStrListDone(folders);
    if (caches)
        FcStrListDone(caches);
    if (!usable || !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    // fontconfig holds its own reference to the current configuration.
    FcConfigDestroy(config);
    return true;
}
