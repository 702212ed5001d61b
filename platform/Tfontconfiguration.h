#pragma once

// fontconfig's configuration, loaded before Qt asks for it. fontconfig's own start reads the user's
// configuration and then every template of /usr/share/fontconfig/conf.avail as well, only to keep their
// descriptions for its listing tools: two thirds of its start, and a seventh of a one-page PDF export. Loaded
// here, it is the same configuration (the same files, FONTCONFIG_FILE honoured, the same rules, the same
// faces) without that part; Qt's start of fontconfig then finds it in place.
class TFontConfiguration
{
public:
    // Loads the configuration and makes it fontconfig's current one; true when it did. When it cannot
    // (unreadable configuration, no font folder), nothing is changed and fontconfig starts on its own later.
    // Call it before the application object, once.
    static bool Load();
};
