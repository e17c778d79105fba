// placeholder so the library has a translation unit until its first unit lands
