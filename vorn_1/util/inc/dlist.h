// DList<T>: a circular doubly linked list with a cursor.
//
// root is the last node of the ring (null when empty); the first element is
// root->next. The list owns its nodes; it owns (deletes) the elements only
// when purge is set. Cursor errors are kept in err: 60 ('<') after access to
// an empty list, 61 ('=') after fwd at the last node, 0 after cleanup.
// Used for the codec's tag and block lists, pending log entries and detail
// lists. A list cannot be copied (it owns its nodes).
#pragma once

template <class T> struct zDLNode {
    zDLNode<T>* next;
    zDLNode<T>* prev;
    T* body;
};

template <class T> class DList {
public:
    explicit DList(int bPurge = 0)
        : root(nullptr), current(nullptr), count(0), lpos(0),
          purge(static_cast<unsigned char>(bPurge != 0)), err(0)
    {
    }
    ~DList() { cleanup(); }
    DList(const DList&) = delete;
    DList& operator=(const DList&) = delete;

    // A new node after the cursor, which becomes the cursor; after the last
    // node the new node becomes the last, so repeated linkin appends.
    void linkin(T* pBody)
    {
        zDLNode<T>* pNode = new zDLNode<T>;
        pNode->body = pBody;
        if (root == nullptr) {
            pNode->next = pNode->prev = pNode;
            root = current = pNode;
            count = 1;
            lpos = 1;
            return;
        }
        pNode->prev = current;
        pNode->next = current->next;
        current->next->prev = pNode;
        current->next = pNode;
        if (current == root)
            root = pNode;
        current = pNode;
        ++count;
        ++lpos;
    }

    // Cursor to the first element; nonzero when there is one.
    int start()
    {
        if (root == nullptr) {
            err = 60;
            return 0;
        }
        current = root->next;
        lpos = 1;
        return 1;
    }

    // Cursor to the next element; nonzero when it moved.
    int fwd()
    {
        if (lpos < count) {
            current = current->next;
            ++lpos;
            return 1;
        }
        err = 61;
        return 0;
    }

    T* get()
    {
        if (root == nullptr) {
            err = 60;
            return nullptr;
        }
        return current->body;
    }

    long long size() const { return count; }

    // Unlinks the cursor's node and returns its element (not deleted). The
    // cursor moves to the next node, or, when it was the last, to the
    // previous one, which becomes the last.
    T* linkout()
    {
        if (root == nullptr) {
            err = 60;
            return nullptr;
        }
        zDLNode<T>* pNode = current;
        T* pBody = pNode->body;
        if (count == 1) {
            root = current = nullptr;
            count = 0;
            lpos = 0;
        } else {
            pNode->prev->next = pNode->next;
            pNode->next->prev = pNode->prev;
            if (pNode == root) {
                root = current = pNode->prev;
                --lpos;
            } else {
                current = pNode->next;
            }
            --count;
        }
        delete pNode;
        return pBody;
    }

    void cleanup()
    {
        if (root != nullptr) {
            zDLNode<T>* pNode = root->next;
            for (long long i = 0; i < count; ++i) {
                zDLNode<T>* pNext = pNode->next;
                if (purge)
                    delete pNode->body;
                delete pNode;
                pNode = pNext;
            }
        }
        root = current = nullptr;
        count = lpos = 0;
        err = 0;
    }
    void clean() { cleanup(); }

    zDLNode<T>* root;
    zDLNode<T>* current;
    long long count;
    long long lpos;
    unsigned char purge;
    unsigned char err;
};
