/*
 * Declares an empty class, the other end of the include cycle.
 */
#pragma once

class Second
{
};
