package org.libsdl.app;

// Test-only stand-in for SDL's activity, so the host double compiles as the
// real host does. On a device SDL's own class loads the libraries and starts
// SDL_main on its "SDLThread"; the JVM tests do that themselves.
public class SDLActivity {}
