/*
 * Gives the pure virtual destructor the body that derived destructors call.
 */
#include "VirtualDeviceExecutor.h"

VirtualDeviceExecutor::VirtualDeviceExecutor(QObject* parent)
    : QObject(parent)
{
}

VirtualDeviceExecutor::~VirtualDeviceExecutor()
{
    attributes.clear();
}
