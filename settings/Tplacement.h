#pragma once

#include <QtGlobal>

class TRegistry;

// A window's position and size in pixels; -1 means not set (a Left of -1: centre the window).
struct TPlacement
{
    qint32 Height = -1;
    qint32 Width = -1;
    qint32 Top = -1;
    qint32 Left = -1;

    // "Height", "Width", "Top", "Left" of an open key, in this order; false if any cannot be read
    // (the ones before it keep what was read).
    bool Read(TRegistry &registry);
    // The four values in the same order; false if any write fails.
    bool Write(TRegistry &registry) const;
    void Reset();
};
