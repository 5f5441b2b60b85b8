/*
 * Declares an empty class, one end of the include cycle.
 */
#pragma once

class First
{
};
