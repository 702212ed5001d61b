#pragma once

// What the file system under a file tells about it.
class TFileSystem
{
public:
    // Whether the file system under an open file, or under a path, is one where this machine's kernel sees
    // every change at once. A network file system answers stat(2) from attributes it may keep for seconds,
    // while the open of a file asks the server: there a file's times and size prove nothing.
    static bool KeptLocally(int handle);
    static bool KeptLocally(const char *path);
};
